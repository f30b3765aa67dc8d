/*
 * Makes, reads, signs with and checks Ed25519 keys through OpenSSL, and turns public keys to and
 * from a base64 line and a short fingerprint. Each private-key operation parses the PEM afresh
 * through readPrivate, and each OpenSSL object is held by a unique_ptr with a matching deleter, so
 * it is freed also when a KeyError is thrown. Public keys travel as raw 32-byte arrays, which is
 * what Verify, PublicKeyText and Fingerprint take.
 */
#include "base/Ed25519.h"

#include <QCryptographicHash>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace tarnwick {

KeyError::KeyError(const QString& message) : std::runtime_error(message.toStdString()) {}

namespace Ed25519 {

namespace {

// Deleters that let std::unique_ptr release each OpenSSL object type with its own free function.
struct KeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree
{
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct GenerateContextFree
{
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
struct BioFree
{
    void operator()(BIO* bio) const { BIO_free(bio); }
};

using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

Key readPrivate(const QByteArray& pem)
{
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    // A failed BIO leaves the key null, which the check below reports as the same KeyError as a
    // PEM holding some other key type.
    Key key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        throw KeyError(QStringLiteral("it holds no Ed25519 private key"));
    return key;
}

QByteArray rawPublic(EVP_PKEY* key)
{
    // The buffer is sized to PublicKeySize up front; OpenSSL writes the real length back, and
    // anything but 32 bytes counts as failure.
    QByteArray raw(PublicKeySize, '\0');
    size_t length = size_t(raw.size());
    if (EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(raw.data()), &length) != 1 ||
        length != size_t(PublicKeySize))
        throw KeyError(QStringLiteral("the public key cannot be read"));
    return raw;
}

} // namespace

KeyPair Generate()
{
    std::unique_ptr<EVP_PKEY_CTX, GenerateContextFree> context(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr));
    EVP_PKEY* made = nullptr;
    if (!context || EVP_PKEY_keygen_init(context.get()) != 1 || EVP_PKEY_keygen(context.get(), &made) != 1)
        throw KeyError(QStringLiteral("no Ed25519 key could be made"));
    // Taking ownership right after keygen frees the key if writing the PEM throws.
    const Key key(made);
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        throw KeyError(QStringLiteral("the private key cannot be written"));
    char* data = nullptr;
    // The data pointer refers into the BIO's memory, so it is copied into privatePem before the
    // BIO is freed at return.
    const long length = BIO_get_mem_data(bio.get(), &data);
    KeyPair pair;
    pair.privatePem = QByteArray(data, qsizetype(length));
    pair.publicKey = rawPublic(key.get());
    return pair;
}

QByteArray PublicKeyOf(const QByteArray& privatePem)
{
    return rawPublic(readPrivate(privatePem).get());
}

QByteArray Sign(const QByteArray& privatePem, const QByteArray& message)
{
    const Key key = readPrivate(privatePem);
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    QByteArray signature(SignatureSize, '\0');
    size_t length = size_t(signature.size());
    // Ed25519 signs the message itself (no digest of ours in between).
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size())) != 1 ||
        length != size_t(SignatureSize))
        throw KeyError(QStringLiteral("the package cannot be signed"));
    return signature;
}

bool Verify(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature)
{
    // Length checks come first, so a wrong-sized input returns false instead of reaching OpenSSL.
    if (publicKey.size() != PublicKeySize || signature.size() != SignatureSize)
        return false;
    const Key key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                              reinterpret_cast<const unsigned char*>(publicKey.constData()),
                                              size_t(publicKey.size())));
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char*>(message.constData()),
                            size_t(message.size())) == 1;
}

QString PublicKeyText(const QByteArray& publicKey)
{
    return QString::fromLatin1(publicKey.toBase64());
}

QByteArray ParsePublicKeyText(const QString& text)
{
    const QString line = text.trimmed();
    // Base64 of 32 bytes is 44 characters with one padding sign; any other length is rejected
    // before decoding.
    if (line.size() != 44 || line.contains(QLatin1Char('\n')))
        return {};
    const auto decoded =
        QByteArray::fromBase64Encoding(line.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != PublicKeySize)
        return {};
    return decoded.decoded;
}

QString Fingerprint(const QByteArray& publicKey)
{
    // Eight bytes of the hash, written as 16 lower-case hex digits.
    return QString::fromLatin1(QCryptographicHash::hash(publicKey, QCryptographicHash::Sha256).toHex().left(16));
}

} // namespace Ed25519

} // namespace tarnwick
