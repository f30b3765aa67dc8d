/*
 * Wraps a QTemporaryDir under the system temporary folder: its XXXXXX becomes a unique suffix, and
 * the folder is removed along with the object. write and read take names relative to that folder.
 */
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace tarnwick::test {

TempFolder::TempFolder() : m_dir(QDir::tempPath() + QStringLiteral("/tarnwick-test-XXXXXX"))
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot make a temporary folder");
}

QString TempFolder::write(const QString& name, const QByteArray& text) const
{
    const QString path = filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}

QByteArray TempFolder::read(const QString& name) const
{
    QFile file(filePath(name));
    // A missing or unreadable file reads as empty, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace tarnwick::test
