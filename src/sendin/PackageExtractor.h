#pragma once

#include <QString>
#include <QStringList>

namespace tarnwick {

struct ExtractOutcome
{
    enum class Status { Extracted, NotAnArchive, Failed };
    Status status = Status::Extracted;
    QString error;       // why extraction stopped (Failed) or why the file is no archive
    QStringList written; // files written, relative to the target folder
};

// A received package is outside input: no more than this is unpacked from one package.
inline constexpr qint64 DefaultPackageSizeLimit = qint64(32) * 1024 * 1024 * 1024;

// The relative path an entry may be written to, with "\" read as a separator; empty when the name
// is absolute, has a drive letter, climbs with "..", or names nothing.
QString SafeEntryPath(const QString& entryName);

// Unpacks every entry of the package into `targetFolder`. An entry with an unsafe name, a damaged
// entry or one larger than it claims stops the extraction; files written before it stay.
ExtractOutcome ExtractPackage(const QString& packagePath, const QString& targetFolder,
                              qint64 sizeLimit = DefaultPackageSizeLimit);

} // namespace tarnwick
