/*
 * Keeps an installation's Ed25519 key files below <start>/Data/Keys. privateKey is the single way
 * to the private key: it makes the pair when the file is missing, narrows the file's permissions
 * and checks the PEM before returning it. ownPublicKey and sign both go through it, so the first
 * of them to run makes the key. Trusted keys are read from and written to per-station folders
 * whose names pass IsSafeStationCode first. Every failure is a KeyError naming a path or the
 * station.
 */
#include "data/InstallationKeys.h"

#include "base/Ed25519.h"
#include "data/PollingFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tarnwick {

namespace {

// Owner read and write only, for the private key file.
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Owner execute is added for folders, so the owner can enter them.
constexpr QFileDevice::Permissions OwnerFolder = OwnerOnly | QFileDevice::ExeOwner;
// A key file is one short line; anything much longer is not one.
constexpr qint64 MaxKeyFileSize = 4096;

// mkpath returns true for a folder that already exists, so the permissions are applied again on
// every call. They are applied only to the last folder, not to parents made on the way.
void makeFolder(const QString& folder, QFileDevice::Permissions permissions)
{
    if (!QDir().mkpath(folder))
        throw KeyError(QStringLiteral("Cannot create ") + folder);
    QFile::setPermissions(folder, permissions);
}

QByteArray readSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw KeyError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    // The size is checked before reading, so a wrong path to a huge file is never read into
    // memory.
    if (file.size() > MaxKeyFileSize)
        throw KeyError(path + QStringLiteral(": too large for a key file"));
    return file.readAll();
}

// Writes `contents` to `path` with `permissions` from the first byte on, and only when no file of
// that name exists (another process of the installation may have made one meanwhile); gives
// whether it wrote.
bool writeNewFile(const QString& path, const QByteArray& contents, QFileDevice::Permissions permissions)
{
    // The process id in the work name keeps two processes of the installation from writing the
    // same work file. For example, pid 812 writes Private.pem.812.new.
    const QString work = path + QStringLiteral(".%1.new").arg(QCoreApplication::applicationPid());
    // A file left by an earlier process with the same pid would make the NewOnly open below fail.
    QFile::remove(work);
    QFile file(work);
    // NewOnly with `permissions` creates the file with the owner-only mode, so the key is never
    // readable by others, even for a moment.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions))
        throw KeyError(QStringLiteral("Cannot write %1: %2").arg(work, file.errorString()));
    // Both a short write and a failed flush count as failure; the work file is then removed so no
    // partial key stays behind.
    const bool written = file.write(contents) == contents.size() && file.flush();
    file.close();
    if (!written) {
        QFile::remove(work);
        throw KeyError(QStringLiteral("Cannot write ") + work);
    }
    // QFile::rename never replaces an existing file: the first key made stays the key.
    if (!QFile::rename(work, path)) {
        QFile::remove(work);
        // When the target exists, another process got there first and its key is kept; only a
        // rename failure with no target at all is an error.
        if (!QFileInfo::exists(path))
            throw KeyError(QStringLiteral("Cannot write ") + path);
        return false;
    }
    // True only when this call's contents became the file.
    return true;
}

} // namespace

InstallationKeys::InstallationKeys(QString startFolder) : m_startFolder(std::move(startFolder)) {}

QString InstallationKeys::keysFolder() const
{
    return m_startFolder + QStringLiteral("/Data/Keys");
}

QString InstallationKeys::privateKeyPath() const
{
    return keysFolder() + QStringLiteral("/Private.pem");
}

QString InstallationKeys::publicKeyPath() const
{
    return keysFolder() + QStringLiteral("/Public.pub");
}

QString InstallationKeys::trustedFolder(const QString& station) const
{
    return keysFolder() + QStringLiteral("/Trusted/") + station;
}

QByteArray InstallationKeys::privateKey() const
{
    const QString path = privateKeyPath();
    // When another process makes the key at the same time, writeNewFile gives false and that
    // process's file is read below instead.
    if (!QFileInfo::exists(path)) {
        makeFolder(keysFolder(), OwnerFolder);
        writeNewFile(path, Ed25519::Generate().privatePem, OwnerOnly);
    }
    // A copy restored from a backup may have come back readable by others.
    if ((QFile::permissions(path) & ~(OwnerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser)) != 0)
        QFile::setPermissions(path, OwnerOnly);
    // readSmallFile throws for an unreadable or oversized file.
    const QByteArray pem = readSmallFile(path);
    try {
        // Deriving the public key only checks that the PEM holds a usable key; the result is
        // dropped. The error is thrown again with the file's path in front.
        Ed25519::PublicKeyOf(pem);
    } catch (const KeyError& error) {
        throw KeyError(path + QStringLiteral(": ") + QString::fromUtf8(error.what()));
    }
    return pem;
}

QByteArray InstallationKeys::ownPublicKey() const
{
    const QByteArray publicKey = Ed25519::PublicKeyOf(privateKey());
    const QByteArray line = Ed25519::PublicKeyText(publicKey).toLatin1() + '\n';
    // Public.pub is a copy for the person who exchanges keys; the private key decides.
    QFile current(publicKeyPath());
    // Public.pub is rewritten only when it is missing, unreadable or differs from the line derived
    // from the private key. Reading at most MaxKeyFileSize bytes keeps an oversized file from
    // being read whole.
    if (!current.open(QIODevice::ReadOnly) || current.read(MaxKeyFileSize) != line) {
        current.close();
        // QSaveFile writes a temporary file and replaces Public.pub only on commit, so a failed
        // write leaves the old copy.
        QSaveFile file(publicKeyPath());
        if (!file.open(QIODevice::WriteOnly) || file.write(line) != line.size() || !file.commit())
            throw KeyError(QStringLiteral("Cannot write ") + publicKeyPath());
    }
    return publicKey;
}

QByteArray InstallationKeys::sign(const QByteArray& message) const
{
    return Ed25519::Sign(privateKey(), message);
}

QList<TrustedKey> InstallationKeys::trustedKeys(const QString& station) const
{
    QList<TrustedKey> keys;
    // An unsafe code gives an empty list before any path is built from it.
    if (!IsSafeStationCode(station))
        return keys;
    const QDir folder(trustedFolder(station));
    for (const QString& name : folder.entryList({QStringLiteral("*.pub")}, QDir::Files, QDir::Name)) {
        const QString path = folder.filePath(name);
        QFile file(path);
        // size() is asked before open; oversized or unreadable files are passed over, not
        // reported.
        if (file.size() > MaxKeyFileSize || !file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray key = Ed25519::ParsePublicKeyText(QString::fromLatin1(file.readAll()));
        // An empty key means the text did not parse as a public key; such a file is skipped.
        if (!key.isEmpty())
            keys << TrustedKey{key, Ed25519::Fingerprint(key), path};
    }
    return keys;
}

QString InstallationKeys::trustKeyFile(const QString& station, const QString& keyFile) const
{
    // An unreadable or oversized file throws from readSmallFile before parsing.
    const QByteArray key = Ed25519::ParsePublicKeyText(QString::fromLatin1(readSmallFile(keyFile)));
    if (key.isEmpty())
        throw KeyError(keyFile +
                       QStringLiteral(": no public key (one line of base64 of a 32-byte Ed25519 key)"));
    return trustKey(station, key);
}

QString InstallationKeys::trustKey(const QString& station, const QByteArray& publicKey) const
{
    if (!IsSafeStationCode(station))
        throw KeyError(QStringLiteral("\"%1\" is no station code").arg(station));
    // A key of any other length is refused before a folder or file is made.
    if (publicKey.size() != Ed25519::PublicKeySize)
        throw KeyError(QStringLiteral("no 32-byte Ed25519 public key"));
    const QString fingerprint = Ed25519::Fingerprint(publicKey);
    const QString folder = trustedFolder(station);
    makeFolder(folder, OwnerFolder);
    // The file is named by the key's fingerprint, so trusting the same key again rewrites the same
    // file rather than adding a second one.
    const QString path = folder + QLatin1Char('/') + fingerprint + QStringLiteral(".pub");
    // The line is written through QSaveFile, so an existing file is replaced only once the full
    // line is committed.
    QSaveFile file(path);
    const QByteArray line = Ed25519::PublicKeyText(publicKey).toLatin1() + '\n';
    if (!file.open(QIODevice::WriteOnly) || file.write(line) != line.size() || !file.commit())
        throw KeyError(QStringLiteral("Cannot write ") + path);
    return fingerprint;
}

} // namespace tarnwick
