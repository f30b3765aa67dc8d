#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tarnwick {

// The entry every package carries last: who signed it, for whom, and what it holds. Receivers
// that do not know it extract it as a plain file.
inline const QString ManifestEntryName = QStringLiteral("Manifest.sig");

// One other entry of the package as the manifest lists it.
struct ManifestEntry
{
    QString name; // the entry's name as stored (CP437), in Unicode
    qint64 size = 0;
    QByteArray sha256; // 64 lower-case hex digits

    friend bool operator==(const ManifestEntry&, const ManifestEntry&) = default;
};

// Manifest.sig, UTF-8 text, one item per line, each line ending in "\n":
//   signer <store code>
//   destination <store code>
//   package <package name>
//   date <yyyy-MM-dd>
//   entry <size> <sha256 hex> <name>      (one per other entry, in the package's order)
//   signature <base64 of the Ed25519 signature of every byte above this line>
struct PackageManifest
{
    QString signer;
    QString destination;
    QString package;
    QDate date;
    QList<ManifestEntry> entries;

    // Every line but the signature line: the bytes that are signed.
    QByteArray signedText() const;
    // The whole file: signedText() and the signature line.
    QByteArray withSignature(const QByteArray& signature) const;
};

// A manifest as read from a package, with what its signature covers.
struct ReadManifest
{
    PackageManifest manifest;
    QByteArray signedText;
    QByteArray signature;
};

// Reads a manifest; nullopt with `error` set when the bytes are not one: not UTF-8 text, a line
// out of place or malformed, a name twice, or more than a manifest can hold.
std::optional<ReadManifest> ParsePackageManifest(const QByteArray& bytes, QString& error);

// The SHA-256 of a file in hex, read in pieces; empty when it cannot be read.
QByteArray FileSha256(const QString& path);

} // namespace tarnwick
