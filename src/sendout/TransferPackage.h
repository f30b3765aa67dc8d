#pragma once

#include "sendout/PackageManifest.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <stdexcept>

namespace tarnwick {

// Raised when a transfer package cannot be written or read.
class PackageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

inline const QString PackageExtension = QStringLiteral(".#CG");

// "M-yymmdd-<station>.#CG" at the main store; "R-yymmdd-[<preset>-]<own code>.#CG" at a remote store.
QString TransferPackageName(bool mainStore, const QDate& fileDate, const QString& stationCode,
                            const QString& ownStoreCode, const QString& outletPreset);

// The contents of Manifest.sig for a package holding `entries`.
using ManifestMaker = std::function<QByteArray(const QList<ManifestEntry>& entries)>;

// Packs every file under `sourceFolder` (names relative to it, subfolders walked, hidden files too)
// into a ZIP at `packagePath`: deflate level 1, DOS code-page names, no Zip64, no encryption.
// With `manifest`, the manifest it makes of the other entries is the last entry; a file of the
// folder named as the manifest is then left out. A package of the same name is replaced only once
// the new one is complete. Throws PackageError (or the maker's own error).
void WriteTransferPackage(const QString& sourceFolder, const QString& packagePath,
                          const ManifestMaker& manifest = {});

// Refuses more in one package than this, unpacked.
inline constexpr qint64 CheckedPackageSizeLimit = qint64(32) * 1024 * 1024 * 1024;

// Checks that the file at `packagePath` is a whole, readable package: a ZIP whose entries all read
// to their end with their CRC intact, none larger than it states, together no larger than
// `sizeLimit` unpacked. A file cut short in a transfer fails here. Throws PackageError whose text
// is the reason alone (the caller names the file).
void CheckTransferPackage(const QString& packagePath, qint64 sizeLimit = CheckedPackageSizeLimit);

} // namespace tarnwick
