#pragma once

// Shared by the fuzz targets and their replay programs.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace tarnwick::fuzz {

// A broken promise of a reader: abort so libFuzzer (or the replay test) reports the input.
inline void Require(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "Fuzz check failed: %s\n", what);
    std::abort();
}

inline QByteArray Bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// One scratch folder per process, made on first use; each input starts from it emptied.
inline const QString& ScratchFolder()
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/tarnwick-fuzz-XXXXXX"));
    static const QString path = folder.path();
    return path;
}

inline void EmptyScratchFolder()
{
    QDir folder(ScratchFolder());
    for (const QString& name : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        const QString path = folder.filePath(name);
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
}

inline QString WriteScratchFile(const QString& name, const QByteArray& bytes)
{
    const QString path = ScratchFolder() + u'/' + name;
    QFile file(path);
    Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the scratch file opens");
    Require(file.write(bytes) == bytes.size(), "the scratch file is written whole");
    return path;
}

} // namespace tarnwick::fuzz
