/*
 * Builds a manifest maker that fills a PackageManifest with this store as signer and signs its
 * text with the installation keys, turning a key failure into a PackageError.
 */
#include "sendout/PackageSigner.h"

#include "base/Ed25519.h"

namespace tarnwick {

PackageSigner::PackageSigner(InstallationKeys keys, QString ownStore)
    : m_keys(std::move(keys)), m_ownStore(std::move(ownStore))
{
}

ManifestMaker PackageSigner::manifestFor(const QString& destination, const QString& packageName,
                                         const QDate& date) const
{
    // The maker captures this, so it must not be called after the signer is gone.
    return [this, destination, packageName, date](const QList<ManifestEntry>& entries) {
        PackageManifest manifest;
        manifest.signer = m_ownStore;
        manifest.destination = destination;
        manifest.package = packageName;
        manifest.date = date;
        manifest.entries = entries;
        try {
            return manifest.withSignature(m_keys.sign(manifest.signedText()));
        } catch (const KeyError& error) {
            throw PackageError(std::string("Package not signed: ") + error.what());
        }
    };
}

} // namespace tarnwick
