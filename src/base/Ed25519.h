#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace tarnwick {

// A key that cannot be made, read or used; the text names the file where there is one, never a
// secret.
class KeyError : public std::runtime_error
{
public:
    explicit KeyError(const QString& message);
};

// Ed25519 through OpenSSL's libcrypto. A public key is its 32 raw bytes; a private key is kept as
// PKCS#8 PEM, as `openssl pkey` reads it.
namespace Ed25519 {

inline constexpr qsizetype PublicKeySize = 32;
inline constexpr qsizetype SignatureSize = 64;

struct KeyPair
{
    QByteArray privatePem;
    QByteArray publicKey; // 32 bytes
};

KeyPair Generate();
// The public half of a PEM private key; throws KeyError when the PEM holds no Ed25519 key.
QByteArray PublicKeyOf(const QByteArray& privatePem);
QByteArray Sign(const QByteArray& privatePem, const QByteArray& message);
// False for a wrong signature, and for a key or signature of the wrong length.
bool Verify(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature);

// The public key as one line of text: its 32 bytes in base64 (44 characters).
QString PublicKeyText(const QByteArray& publicKey);
// The 32 bytes of such a line (surrounding blanks allowed); empty when it is no such line.
QByteArray ParsePublicKeyText(const QString& text);
// The first 16 hex digits of the key's SHA-256, lower case.
QString Fingerprint(const QByteArray& publicKey);

} // namespace Ed25519

} // namespace tarnwick
