/*
 * Builds and checks the ZIP transfer packages. WriteTransferPackage collects the files under a
 * folder in sorted order and, when given a manifest maker, hashes each one so the maker can turn
 * the list into the manifest bytes. It then adds every file with a DOS code-page name at deflate
 * level 1, adds the manifest last, and commits with zip_close; any failure discards the archive
 * and throws PackageError. CheckTransferPackage opens a package read-only with consistency checks,
 * totals the stated sizes against a limit, then reads each entry to its end so libzip verifies its
 * length and CRC.
 */
#include "sendout/TransferPackage.h"

#include "sendout/Cp437.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace tarnwick {

namespace {

// The text of the archive's last libzip error; every message thrown after a successful open is
// built from it.
std::string archiveError(zip_t* archive)
{
    return zip_strerror(archive);
}

// An entry name from outside, fit for a message: no control characters, not overly long.
std::string PrintableEntryName(const char* name)
{
    // A null name gives empty text. Longer names keep their first 200 bytes.
    std::string text = name ? std::string(name).substr(0, 200) : std::string();
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    }
    return text;
}

// Deleters for unique_ptr. zip_discard frees a read-only archive without trying to write anything
// back.
struct ArchiveCloser
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser
{
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};

} // namespace

QString TransferPackageName(bool mainStore, const QDate& fileDate, const QString& stationCode,
                            const QString& ownStoreCode, const QString& outletPreset)
{
    // The date part is year minus 2000, month and day, each zero-padded to two digits, so month 3
    // gives "03". At the main store the store part is the station code; at a remote store it is
    // the own code, with the outlet preset and a hyphen in front when a preset is set.
    const auto twoDigits = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    const QString date =
        twoDigits(fileDate.year() - 2000) + twoDigits(fileDate.month()) + twoDigits(fileDate.day());
    QString store;
    if (mainStore)
        store = stationCode;
    else
        store = outletPreset.isEmpty() ? ownStoreCode : outletPreset + QStringLiteral("-") + ownStoreCode;
    return (mainStore ? QStringLiteral("M-") : QStringLiteral("R-")) + date + QStringLiteral("-") + store +
           PackageExtension;
}

void WriteTransferPackage(const QString& sourceFolder, const QString& packagePath, const ManifestMaker& manifest)
{
    const QDir base(sourceFolder);
    QStringList files;
    // Subfolders are walked and hidden and system files are included, so each file in the tree
    // becomes an entry.
    QDirIterator it(sourceFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // The manifest of a signed package is made here, never taken from the folder.
        if (manifest && base.relativeFilePath(file).compare(ManifestEntryName, Qt::CaseInsensitive) == 0)
            continue;
        files << file;
    }
    // Sorting fixes the entry order, and the manifest and the archive both use it.
    std::sort(files.begin(), files.end());

    QByteArray manifestBytes;
    if (manifest) {
        QList<ManifestEntry> entries;
        for (const QString& file : files) {
            const QByteArray sha256 = FileSha256(file);
            // An empty hash is treated as an unreadable file. Hashing runs before zip_open, so an
            // existing package is left untouched.
            if (sha256.isEmpty())
                throw PackageError("Cannot read " + file.toStdString());
            // The name is passed through the code page and back, so the manifest records the name
            // as it is stored in the archive, even where a character cannot be kept.
            entries << ManifestEntry{FromCp437(ToCp437(base.relativeFilePath(file))), QFileInfo(file).size(), sha256};
        }
        manifestBytes = manifest(entries);
    }

    const QByteArray target = QFile::encodeName(packagePath);
    int errorCode = 0;
    // libzip writes a temporary file and renames it over the old package only when all went well.
    zip_t* archive = zip_open(target.constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
    // The open failed before there was an archive to ask, so the error code is turned into text
    // through a temporary zip_error_t.
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, errorCode);
        const std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw PackageError("Cannot create " + packagePath.toStdString() + ": " + text);
    }

    for (const QString& file : files) {
        const QByteArray name = ToCp437(base.relativeFilePath(file));
        const QByteArray localPath = QFile::encodeName(file);
        zip_source_t* source = zip_source_file(archive, localPath.constData(), 0, 0);
        if (!source) {
            const std::string text = archiveError(archive);
            zip_discard(archive);
            throw PackageError("Cannot add " + file.toStdString() + ": " + text);
        }
        // ZIP_FL_OVERWRITE replaces an entry of the same name instead of failing. On failure the
        // source has not been taken over, so it is freed here.
        const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_CP437 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            const std::string text = archiveError(archive);
            zip_discard(archive);
            throw PackageError("Cannot add " + file.toStdString() + ": " + text);
        }
        // libzip's default maps to level 9; the stores' packages use the fastest level.
        if (zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) < 0) {
            const std::string text = archiveError(archive);
            zip_discard(archive);
            throw PackageError("Cannot compress " + file.toStdString() + ": " + text);
        }
    }

    // The manifest is added after every file, so it is the archive's last entry.
    if (manifest) {
        // The buffer stays ours and lives until zip_close has read it.
        zip_source_t* source =
            zip_source_buffer(archive, manifestBytes.constData(), zip_uint64_t(manifestBytes.size()), 0);
        const QByteArray name = ToCp437(ManifestEntryName);
        const zip_int64_t index =
            source ? zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_CP437 | ZIP_FL_OVERWRITE) : -1;
        if (index < 0 || zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) < 0) {
            // The source is freed only when adding it failed; once it was added, the archive owns
            // it even if setting the compression then fails.
            if (source && index < 0)
                zip_source_free(source);
            const std::string text = archiveError(archive);
            zip_discard(archive);
            throw PackageError("Cannot add " + ManifestEntryName.toStdString() + ": " + text);
        }
    }

    // All the files are read and the package is written here. A failed close leaves the archive
    // open, so it is discarded.
    if (zip_close(archive) < 0) {
        const std::string text = archiveError(archive);
        zip_discard(archive);
        throw PackageError("Cannot write " + packagePath.toStdString() + ": " + text);
    }
}

void CheckTransferPackage(const QString& packagePath, qint64 sizeLimit)
{
    int errorCode = 0;
    // ZIP_CHECKCONS also compares each local header with the central directory.
    std::unique_ptr<zip_t, ArchiveCloser> archive(
        zip_open(QFile::encodeName(packagePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &errorCode));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, errorCode);
        const std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw PackageError(text);
    }
    // A negative count, meaning an error, is rejected together with zero.
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    // libzip opens an empty file as an archive without entries, and never writes one: a package
    // always holds files.
    if (count <= 0)
        throw PackageError("it holds no files");
    qint64 stated = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            throw PackageError(archiveError(archive.get()));
        // The single-entry test runs first, so the cast to qint64 in the sum stays in range. With
        // a limit of 100 and entries of 60 and 50, the second entry gives 110 and throws before it
        // is added.
        if (stat.size > quint64(sizeLimit) || stated + qint64(stat.size) > sizeLimit)
            throw PackageError("it unpacks to more than " + std::to_string(sizeLimit) + " bytes");
        stated += qint64(stat.size);
    }

    // libzip compares the CRC only when an entry is read to its end.
    std::array<char, 64 * 1024> buffer{};
    // The second pass decompresses each entry in turn, reusing one 64 KiB buffer.
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The result is not checked again; the first pass already read each index's data without
        // error.
        zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat);
        const std::string entryName = PrintableEntryName(stat.name);
        std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive.get(), zip_uint64_t(i), 0));
        if (!entry)
            throw PackageError("entry \"" + entryName + "\": " + archiveError(archive.get()));
        quint64 total = 0;
        for (;;) {
            const zip_int64_t read = zip_fread(entry.get(), buffer.data(), buffer.size());
            if (read < 0)
                throw PackageError("entry \"" + entryName + "\": " + zip_file_strerror(entry.get()));
            if (read == 0)
                break;
            total += quint64(read);
            // Reading stops as soon as more bytes arrive than the entry states, so an overlong
            // entry is never read in full.
            if (total > stat.size)
                throw PackageError("entry \"" + entryName + "\" is larger than it states");
        }
        if (total != stat.size)
            throw PackageError("entry \"" + entryName + "\" is shorter than it states");
    }
}

} // namespace tarnwick
