/*
 * Unpacks a received zip package into a target folder with libzip. The package is refused before
 * anything is written when the sizes its entries state add up past a limit. Extraction stops at
 * the first entry whose name, folder or contents fail the checks. Entry names are reduced by
 * SafeEntryPath to a relative path under the canonical target folder. Each file is streamed
 * through one buffer and cut off if it grows past its stated size. The outcome carries the status,
 * the reason extraction stopped, and the relative paths written so far.
 */
#include "sendin/PackageExtractor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <array>
#include <memory>

namespace tarnwick {

namespace {

struct ArchiveCloser
{
    // zip_discard closes the archive without writing anything back to it, which fits an archive
    // opened read-only.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser
{
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};

bool isInside(const QString& path, const QString& folder)
{
    // Compares whole path components: with folder "/t", the path "/t/a" is inside but "/tx" is
    // not.
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// The files already in the outcome's written list are kept, so the caller learns what stays on
// disk.
ExtractOutcome failed(ExtractOutcome outcome, const QString& error)
{
    outcome.status = ExtractOutcome::Status::Failed;
    outcome.error = error;
    return outcome;
}

} // namespace

QString SafeEntryPath(const QString& entryName)
{
    QString name = entryName;
    // Backslashes become separators first, so "a\\..\\b" is refused by the ".." test like
    // "a/../b".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
        return {};
    // A colon as the second character marks a drive, as in "C:x".
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return {};
    QStringList kept;
    // Empty parts from doubled slashes are dropped: "a//b/./c" becomes "a/b/c".
    for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QStringLiteral(".."))
            return {};
        if (part == QStringLiteral("."))
            continue;
        for (const QChar c : part) {
            // Any character below space, that is any control character, refuses the whole name.
            if (c.unicode() < 0x20)
                return {};
        }
        kept << part;
    }
    // "./C:/x" names a drive as well once its "." is gone.
    const QString safe = kept.join(QLatin1Char('/'));
    if (safe.size() >= 2 && safe.at(1) == QLatin1Char(':'))
        return {};
    // Can still be empty, as for "./", which callers treat as a refused name.
    return safe;
}

ExtractOutcome ExtractPackage(const QString& packagePath, const QString& targetFolder, qint64 sizeLimit)
{
    ExtractOutcome outcome;
    int errorCode = 0;
    const QByteArray path = QFile::encodeName(packagePath);
    // The archive is discarded on every return path.
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open(path.constData(), ZIP_RDONLY, &errorCode));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, errorCode);
        // Reported as NotAnArchive rather than Failed, with libzip's text for its error code.
        outcome.status = ExtractOutcome::Status::NotAnArchive;
        outcome.error = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        return outcome;
    }

    QDir().mkpath(targetFolder);
    // The canonical path resolves symbolic links, so the later containment checks compare real
    // locations; it is empty when the folder could not be made.
    const QString target = QFileInfo(targetFolder).canonicalFilePath();
    if (target.isEmpty())
        return failed(outcome, QStringLiteral("Cannot create ") + targetFolder);

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    // Sizes are forged as easily as names: add them unsigned and stop at the limit, so a huge
    // claim neither wraps the sum nor slips under it.
    quint64 claimed = 0;
    // First pass, over stated sizes only, before any file is written; an entry without a stated
    // size is skipped here.
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            continue;
        // Compared by subtraction so the sum cannot overflow: with a limit of 100, claimed 90 and
        // an entry of 20, 20 > 10 ends the count.
        if (stat.size > quint64(sizeLimit) - claimed) {
            claimed = quint64(sizeLimit) + 1;
            break;
        }
        claimed += stat.size;
    }
    if (claimed > quint64(sizeLimit))
        return failed(outcome, QStringLiteral("The package unpacks to more than the limit of %1 bytes").arg(sizeLimit));

    std::array<char, 64 * 1024> buffer{};
    // Second pass, in archive order; the first refused entry ends extraction and leaves earlier
    // files in place.
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* rawName = zip_get_name(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_STRICT);
        // A name libzip cannot decode strictly becomes empty, and SafeEntryPath then refuses it.
        const QString entryName = QString::fromUtf8(rawName ? rawName : "");
        const QString relative = SafeEntryPath(entryName);
        if (relative.isEmpty())
            return failed(outcome, QStringLiteral("Refused entry name \"%1\"").arg(entryName));

        const QString destination = target + QLatin1Char('/') + relative;
        // Folder status is read from the original name, because SafeEntryPath drops the trailing
        // separator.
        const bool isFolder = entryName.endsWith(QLatin1Char('/')) || entryName.endsWith(QLatin1Char('\\'));
        const QString folder = isFolder ? destination : QFileInfo(destination).absolutePath();
        // The created folder is checked in canonical form, so a link under the target that leads
        // outside it stops extraction.
        if (!QDir().mkpath(folder) || !isInside(QFileInfo(folder).canonicalFilePath(), target))
            return failed(outcome, QStringLiteral("Cannot create ") + folder);
        if (isFolder)
            continue;

        zip_stat_t stat;
        zip_stat_init(&stat);
        // The stated size is needed as the bound for the copy below. An entry without one fails
        // here even though the first pass skipped it.
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            return failed(outcome, QString::fromUtf8(zip_strerror(archive.get())));
        std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive.get(), zip_uint64_t(i), 0));
        if (!entry)
            return failed(outcome, QString::fromUtf8(zip_strerror(archive.get())));

        QFile file(destination);
        // A symbolic link already at the destination is removed first, so the open creates a
        // regular file instead of writing through the link.
        if (QFileInfo(destination).isSymLink())
            QFile::remove(destination);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return failed(outcome, QStringLiteral("Cannot write %1: %2").arg(destination, file.errorString()));
        // Counts the bytes actually read, checked against the stated size after every chunk.
        qint64 total = 0;
        for (;;) {
            const zip_int64_t read = zip_fread(entry.get(), buffer.data(), buffer.size());
            if (read < 0) {
                const QString error = QString::fromUtf8(zip_file_strerror(entry.get()));
                // A partly written file is removed; files finished before it remain.
                file.remove();
                return failed(outcome, error);
            }
            if (read == 0)
                break;
            total += read;
            // A damaged or forged entry must not unpack beyond the size it states.
            if (quint64(total) > stat.size) {
                file.remove();
                return failed(outcome, QStringLiteral("Entry \"%1\" is larger than it claims").arg(entryName));
            }
            if (file.write(buffer.data(), read) != read) {
                const QString error = file.errorString();
                file.remove();
                return failed(outcome, QStringLiteral("Cannot write %1: %2").arg(destination, error));
            }
        }
        file.close();
        // Listed only after the whole entry was read, written and closed.
        outcome.written << relative;
    }
    return outcome;
}

} // namespace tarnwick
