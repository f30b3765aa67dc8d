// A received package is arbitrary bytes: whatever they are, extraction writes only inside its
// folder, never more than the size limit, and every file it reports exists there.

#include "FuzzSupport.h"

#include "sendin/PackageExtractor.h"

#include <QDirIterator>
#include <QFileInfo>

using namespace tarnwick;
using namespace tarnwick::fuzz;

namespace {

// The cap in bytes, 64 × 1024 = 65,536, is passed to ExtractPackage and then checked against the
// total size of the regular files found under the target folder.
constexpr qint64 SizeLimit = 64 * 1024;

// Runs SafeEntryPath on raw bytes read as UTF-8. Its result must be relative, use only '/', carry
// no drive letter, and hold no empty, "." or ".." part.
void CheckEntryName(const QByteArray& bytes)
{
    const QString safe = SafeEntryPath(QString::fromUtf8(bytes));
    Require(!safe.startsWith(u'/'), "a safe entry path is relative");
    Require(!safe.contains(u'\\'), "a safe entry path uses '/' only");
    Require(!(safe.size() >= 2 && safe.at(1) == u':'), "a safe entry path has no drive letter");
    // Splitting an empty string yields one empty part, which would fail the part test. The ternary
    // lets an empty result pass for that reason.
    for (const QString& part : safe.split(u'/'))
        Require(!safe.isEmpty() ? (!part.isEmpty() && part != QStringLiteral("..") && part != QStringLiteral("."))
                                : true,
                "a safe entry path neither climbs nor holds empty parts");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = Bytes(data, size);
    // Only the first 256 bytes of the input serve as a candidate entry name. The whole input is
    // still used as the package below.
    CheckEntryName(bytes.left(256));

    EmptyScratchFolder();
    // The target "out" was just removed with the rest of the scratch folder, so extraction starts
    // without a target folder.
    const QString package = WriteScratchFile(QStringLiteral("package.#CG"), bytes);
    const QString target = ScratchFolder() + QStringLiteral("/out");
    const ExtractOutcome outcome = ExtractPackage(package, target, SizeLimit);

    // Nothing beside the package and the target folder may appear in the scratch folder.
    const QStringList beside = QDir(ScratchFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    // Any other name here means an entry landed outside the target, for example one named "../x"
    // resolving into the scratch folder.
    for (const QString& name : beside)
        Require(name == QStringLiteral("package.#CG") || name == QStringLiteral("out"),
                "extraction writes only into its target folder");

    // Only regular files count toward the total. Directory entries add nothing.
    qint64 total = 0;
    QDirIterator it(target, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        Require(!info.isSymLink(), "extraction makes no symbolic links");
        if (info.isFile())
            total += info.size();
    }
    Require(total <= SizeLimit, "extraction stays within the size limit");
    // Each path in outcome.written is relative to the target folder.
    for (const QString& relative : outcome.written)
        Require(QFileInfo(target + u'/' + relative).isFile(), "every reported file exists");
    // Only outcomes other than Extracted must carry error text.
    if (outcome.status != ExtractOutcome::Status::Extracted)
        Require(!outcome.error.isEmpty(), "a refused package says why");

    EmptyScratchFolder();
    return 0;
}
