#pragma once

#include "data/InstallationKeys.h"
#include "sendout/TransferPackage.h"

#include <QDate>
#include <QString>

namespace tarnwick {

// Signs the packages this installation sends: the manifest names this store as the signer and
// carries the Ed25519 signature of its lines with the installation's key (made when first needed).
class PackageSigner final
{
public:
    PackageSigner(InstallationKeys keys, QString ownStore);

    // The manifest maker for the package `packageName` of `date` that goes to `destination`. A key
    // that cannot be made or read throws PackageError naming its file.
    ManifestMaker manifestFor(const QString& destination, const QString& packageName, const QDate& date) const;

private:
    InstallationKeys m_keys;
    QString m_ownStore;
};

} // namespace tarnwick
