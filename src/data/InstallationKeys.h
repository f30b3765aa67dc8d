#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tarnwick {

// A key another installation signs with, as this one trusts it for a station.
struct TrustedKey
{
    QByteArray publicKey; // 32 bytes
    QString fingerprint;
    QString file;
};

// The signing keys of an installation, in <installation>/Data/Keys:
//   Private.pem                        this installation's Ed25519 private key, owner-readable only
//   Public.pub                         its public key, one line of base64 (to hand to the peers)
//   Trusted/<station>/<fingerprint>.pub  a key trusted for a station; a station may have several
// The key pair is made the first time it is needed. The private key never leaves this class: it is
// not returned, shown or logged, and no message quotes it.
class InstallationKeys final
{
public:
    explicit InstallationKeys(QString startFolder);

    QString keysFolder() const;
    QString privateKeyPath() const;
    QString publicKeyPath() const;
    QString trustedFolder(const QString& station) const;

    // This installation's public key, making the key pair when there is none. Throws KeyError
    // naming the file that cannot be made or read.
    QByteArray ownPublicKey() const;
    // The Ed25519 signature of `message` with this installation's private key (made when missing).
    QByteArray sign(const QByteArray& message) const;

    // The keys trusted for `station`, in file name order; a file that holds no key is passed over.
    // None for a code that is no station code.
    QList<TrustedKey> trustedKeys(const QString& station) const;
    // Trusts the public key in the file `keyFile` (one line of base64) for `station` and gives its
    // fingerprint. Throws KeyError naming the file when it holds no key, or naming the station when
    // it is no station code.
    QString trustKeyFile(const QString& station, const QString& keyFile) const;
    // The same for a key already read.
    QString trustKey(const QString& station, const QByteArray& publicKey) const;

private:
    QByteArray privateKey() const;

    QString m_startFolder;
};

} // namespace tarnwick
