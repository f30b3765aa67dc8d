#pragma once

#include <QString>
#include <QTemporaryDir>

namespace tarnwick::test {

// A fresh folder for one test, removed afterwards.
class TempFolder
{
public:
    TempFolder();
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    // Writes `text` to `name` inside the folder and returns its full path.
    QString write(const QString& name, const QByteArray& text) const;
    QByteArray read(const QString& name) const;

private:
    QTemporaryDir m_dir;
};

} // namespace tarnwick::test
