#include "sendout/TransferPackage.h"

#include "sendout/Cp437.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <zip.h>

#include <algorithm>

namespace tarnwick {

namespace {

std::string archiveError(zip_t* archive)
{
    return zip_strerror(archive);
}

} // namespace

QString TransferPackageName(bool mainStore, const QDate& fileDate, const QString& stationCode,
                            const QString& ownStoreCode, const QString& outletPreset)
{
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

void WriteTransferPackage(const QString& sourceFolder, const QString& packagePath)
{
    QStringList files;
    QDirIterator it(sourceFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    std::sort(files.begin(), files.end());

    const QByteArray target = QFile::encodeName(packagePath);
    int errorCode = 0;
    // libzip writes a temporary file and renames it over the old package only when all went well.
    zip_t* archive = zip_open(target.constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, errorCode);
        const std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw PackageError("Cannot create " + packagePath.toStdString() + ": " + text);
    }

    const QDir base(sourceFolder);
    for (const QString& file : files) {
        const QByteArray name = ToCp437(base.relativeFilePath(file));
        const QByteArray localPath = QFile::encodeName(file);
        zip_source_t* source = zip_source_file(archive, localPath.constData(), 0, 0);
        if (!source) {
            const std::string text = archiveError(archive);
            zip_discard(archive);
            throw PackageError("Cannot add " + file.toStdString() + ": " + text);
        }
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

    if (zip_close(archive) < 0) {
        const std::string text = archiveError(archive);
        zip_discard(archive);
        throw PackageError("Cannot write " + packagePath.toStdString() + ": " + text);
    }
}

} // namespace tarnwick
