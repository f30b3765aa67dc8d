#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace tarnwick {

// A profile value of the "number" kind that does not hold a whole number.
class ConversionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Raised when a profile file cannot be written.
class ProfileWriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// An ini file with the semantics of the Windows profile functions: sections and keys match
// without regard to case, a missing file, section or key reads as the caller's default, and a write
// replaces one key on disk at once while every other line (even ones it does not understand) stays.
// Every read goes to the file, so a value written by another process is seen at the next read.
class ProfileFile final
{
public:
    explicit ProfileFile(QString path);

    const QString& path() const { return m_path; }

    // Text as written after the "=" (line ending removed, nothing trimmed).
    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // Y/N flag: true only for exactly "Y".
    bool readYesNo(const QString& section, const QString& key, bool defaultValue = false) const;
    // 1/0 flag: true only for exactly "1".
    bool readOneZero(const QString& section, const QString& key, bool defaultValue) const;
    // Boolean: an integer, non-zero is true; anything that is not an integer gives the default.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    // Integer with fallback: anything that is not an integer gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // Number kind: trimmed and converted; throws ConversionError when it is not a whole number.
    int readNumber(const QString& section, const QString& key, const QString& defaultValue) const;

    bool sectionExists(const QString& section) const;
    bool keyExists(const QString& section, const QString& key) const;
    QStringList readSectionKeys(const QString& section) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeBool(const QString& section, const QString& key, bool value);
    void eraseKey(const QString& section, const QString& key);

    // Files holding passwords are kept readable by their owner only.
    void setOwnerOnly(bool ownerOnly) { m_ownerOnly = ownerOnly; }

private:
    struct Line
    {
        QByteArray raw;     // bytes of the line without its line ending
        QString section;    // set on a section header
        QString key;        // set on a key line
        QString value;
        bool isSection = false;
        bool isKey = false;
    };
    struct Contents
    {
        QList<Line> lines;
        QByteArray lineEnding = "\n";
        bool endsWithLineEnding = true;
    };

    Contents load() const;
    void save(const Contents& contents) const;
    const Line* find(const Contents& contents, const QString& section, const QString& key) const;

    QString m_path;
    bool m_ownerOnly = false;
};

} // namespace tarnwick
