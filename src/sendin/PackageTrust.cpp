/*
 * Decides whether a received package may be applied, given the files it was already unpacked into
 * in the Process folder. check therefore expects the extraction to have happened first. The
 * archive may hold at most one manifest. The manifest's signer, destination and Ed25519 signature
 * are checked against the installation's trusted keys. Every other entry must be listed in it,
 * with the size and SHA-256 of its unpacked file matching, and no listed entry may be missing. The
 * verdict is Signed, Unverified when signing is not required and no signature could be checked, or
 * Refused with a reason saying the package moves to Rejected.
 */
#include "sendin/PackageTrust.h"

#include "base/Ed25519.h"
#include "base/ProgramValues.h"
#include "sendin/PackageExtractor.h"
#include "sendout/Cp437.h"
#include "sendout/PackageManifest.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <zip.h>

#include <memory>
#include <optional>

namespace tarnwick {

namespace {

struct ArchiveCloser
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

// An entry of the archive: its name as the manifest spells it and where it was unpacked.
struct ArchiveEntry
{
    // The stored bytes read as code page 437, the spelling the manifest's names are compared with.
    QString name;
    QString unpacked; // relative to the Process folder; empty for a folder or an unsafe name
};

// The entries of the archive at `path`; nullopt when it is no archive.
std::optional<QList<ArchiveEntry>> archiveEntries(const QString& path)
{
    int errorCode = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(
        zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &errorCode));
    // nullopt lets check tell a file that is no archive apart from an empty archive.
    if (!archive)
        return std::nullopt;
    QList<ArchiveEntry> entries;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // The raw bytes give the manifest spelling; the strictly decoded name gives the path
        // ExtractPackage wrote to.
        const char* raw = zip_get_name(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW);
        const char* decoded = zip_get_name(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_STRICT);
        const QString decodedName = QString::fromUtf8(decoded ? decoded : "");
        const bool isFolder = decodedName.endsWith(QLatin1Char('/')) || decodedName.endsWith(QLatin1Char('\\'));
        // The same reading of the name as the extractor's, so the file found is the one written.
        entries << ArchiveEntry{FromCp437(QByteArray(raw ? raw : "")),
                                isFolder ? QString() : SafeEntryPath(decodedName)};
    }
    return entries;
}

PackageVerdict refusal(const QString& packageName, const QString& reason)
{
    // Every refusal has a title naming the package and a reason ending with the note that it moves
    // to Rejected.
    return {PackageVerdict::Outcome::Refused, QStringLiteral("Rejected: ") + packageName,
            reason + QStringLiteral("; the package is not applied and moves to Rejected")};
}

const QString RequiredText =
    QStringLiteral("[SECURITY] REQUIRE_SIGNED_PACKAGES=1 asks for a good signature of a trusted key");

} // namespace

PackageTrust::PackageTrust(InstallationKeys keys, QString ownStore, bool mainStore, bool requireSigned)
    : m_keys(std::move(keys)), m_ownStore(std::move(ownStore)), m_mainStore(mainStore),
      m_requireSigned(requireSigned)
{
}

// Trusted keys are read from the start folder, and the store packages must be addressed to is the
// default store.
PackageTrust::PackageTrust(const ProgramValues& values, bool requireSigned)
    : PackageTrust(InstallationKeys(values.startFolder), values.defaultStore, values.isMainStore(), requireSigned)
{
}

PackageVerdict PackageTrust::check(const QString& station, const QString& packagePath,
                                   const QString& processFolder) const
{
    const QString packageName = QFileInfo(packagePath).fileName();
    const std::optional<QList<ArchiveEntry>> archive = archiveEntries(packagePath);
    // A file libzip cannot open gets a default-constructed verdict, and none of its entries is
    // checked.
    if (!archive)
        return {};

    QList<ArchiveEntry> others;
    int manifests = 0;
    for (const ArchiveEntry& entry : *archive) {
        // Manifest entries are counted by exact name; every other entry is checked against the
        // manifest later.
        if (entry.name == ManifestEntryName)
            ++manifests;
        else
            others << entry;
    }
    // Without a manifest the outcome depends only on whether signed packages are required.
    if (manifests == 0) {
        if (m_requireSigned)
            return refusal(packageName, QStringLiteral("The package is not signed (no ") + ManifestEntryName +
                                            QStringLiteral("), and ") + RequiredText);
        return {PackageVerdict::Outcome::Unverified, QStringLiteral("Unsigned: ") + packageName,
                QStringLiteral("The package is not signed (no %1); applied as [SECURITY] "
                               "REQUIRE_SIGNED_PACKAGES=0")
                    .arg(ManifestEntryName)};
    }
    // Refused whether or not signing is required.
    if (manifests > 1)
        return refusal(packageName, QStringLiteral("The package holds %1 twice").arg(ManifestEntryName));

    // The manifest is read from its unpacked copy in the Process folder, not from the archive.
    QFile file(processFolder + QLatin1Char('/') + ManifestEntryName);
    if (!file.open(QIODevice::ReadOnly))
        return refusal(packageName, QStringLiteral("Cannot read %1: %2").arg(file.fileName(), file.errorString()));
    // The parser refuses anything past its limit; one byte more than it is enough to tell.
    const QByteArray bytes = file.read(1024 * 1024 + 1);
    file.close();
    QString error;
    const std::optional<ReadManifest> read = ParsePackageManifest(bytes, error);
    if (!read)
        return refusal(packageName, ManifestEntryName + QStringLiteral(": ") + error);
    const PackageManifest& manifest = read->manifest;

    // Only a main store ties the signer to the In folder the package came through; every store
    // checks the destination.
    if (m_mainStore && manifest.signer != station)
        return refusal(packageName, QStringLiteral("The package is signed as %1 but came through In/%2")
                                        .arg(manifest.signer, station));
    if (manifest.destination != m_ownStore)
        return refusal(packageName, QStringLiteral("The package is addressed to %1, not to this store (%2)")
                                        .arg(manifest.destination, m_ownStore));

    const QList<TrustedKey> keys = m_keys.trustedKeys(manifest.signer);
    const TrustedKey* verifiedBy = nullptr;
    for (const TrustedKey& key : keys) {
        if (Ed25519::Verify(key.publicKey, read->signedText, read->signature)) {
            verifiedBy = &key;
            break;
        }
    }
    // A failed signature is refused only when some key is trusted for the signer. With no trusted
    // key the checks go on, and the verdict is decided at the end.
    if (!verifiedBy && !keys.isEmpty())
        return refusal(packageName, QStringLiteral("The signature does not verify with any key trusted for %1")
                                        .arg(manifest.signer));

    // The entries: exactly the listed ones, each unpacked whole and unchanged.
    QHash<QString, const ManifestEntry*> listed;
    for (const ManifestEntry& entry : manifest.entries)
        listed.insert(entry.name, &entry);
    QSet<QString> seen;
    for (const ArchiveEntry& entry : std::as_const(others)) {
        const ManifestEntry* expected = listed.value(entry.name);
        if (!expected)
            return refusal(packageName, QStringLiteral("Entry \"%1\" is not in the manifest").arg(entry.name));
        if (seen.contains(entry.name))
            return refusal(packageName, QStringLiteral("Entry \"%1\" is in the package twice").arg(entry.name));
        seen.insert(entry.name);
        const QString path = processFolder + QLatin1Char('/') + entry.unpacked;
        const QFileInfo unpacked(path);
        // An entry with no unpacked path, such as a folder, fails here. Size is tested before the
        // hash, so the file is hashed only when its size matches.
        if (entry.unpacked.isEmpty() || !unpacked.isFile() || unpacked.size() != expected->size ||
            FileSha256(path) != expected->sha256)
            return refusal(packageName,
                           QStringLiteral("Entry \"%1\" differs from its size or SHA-256 in the manifest").arg(entry.name));
    }
    // Together with the loop above, this makes the archive's entries and the manifest's list match
    // exactly.
    for (const ManifestEntry& entry : manifest.entries) {
        if (!seen.contains(entry.name))
            return refusal(packageName, QStringLiteral("Entry \"%1\" of the manifest is missing").arg(entry.name));
    }

    // Reached without a verifying key only when no key is trusted for the signer; the entry checks
    // above still had to pass.
    if (!verifiedBy) {
        if (m_requireSigned)
            return refusal(packageName,
                           QStringLiteral("No key is trusted for %1, the signer, and ").arg(manifest.signer) + RequiredText);
        return {PackageVerdict::Outcome::Unverified, QStringLiteral("Not verified: ") + packageName,
                QStringLiteral("Signed as %1, for which no key is trusted; applied as [SECURITY] "
                               "REQUIRE_SIGNED_PACKAGES=0")
                    .arg(manifest.signer)};
    }
    // The title names the signer; the message gives the fingerprint of the trusted key that
    // verified the signature.
    return {PackageVerdict::Outcome::Signed, QStringLiteral("Signed by ") + manifest.signer,
            QStringLiteral("%1: key %2").arg(packageName, verifiedBy->fingerprint)};
}

} // namespace tarnwick
