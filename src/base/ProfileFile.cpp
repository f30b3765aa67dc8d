/*
 * Reads and writes ini files line by line, keeping every original line's bytes so a write changes
 * only the key it targets. load parses the whole file into Lines tagged with their section, find
 * picks the first matching key without regard to case, and each read method loads afresh and
 * converts that line's value. Writes go load, change the line list, then save, which rewrites the
 * file whole through QSaveFile.
 */
#include "base/ProfileFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <optional>

namespace tarnwick {

namespace {

// Each line is decoded on its own, so UTF-8 lines and code-page lines can sit in one file.
QString decode(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes); // legacy files are written in the Windows code page
    return text;
}

// Surrounding blanks are ignored: " 12 " gives 12, while "12x" or an empty value gives nullopt.
std::optional<int> toInteger(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

ProfileFile::ProfileFile(QString path) : m_path(std::move(path)) {}

ProfileFile::Contents ProfileFile::load() const
{
    Contents contents;
    QFile file(m_path);
    // A missing or unreadable file gives no lines with "\n" endings, so every read returns its
    // default and a write creates the file.
    if (!file.open(QIODevice::ReadOnly))
        return contents;
    const QByteArray data = file.readAll();
    // One "\r\n" anywhere makes save end every line with "\r\n".
    if (data.contains("\r\n"))
        contents.lineEnding = "\r\n";
    // A last line cut off after its "\r" lost that "\r" below: a line ending restores it on writing.
    contents.endsWithLineEnding = data.isEmpty() || data.endsWith('\n') || data.endsWith('\r');

    QString currentSection;
    // Splitting "a\nb\n" gives "a", "b" and an empty last piece, which the loop drops; "a\nb"
    // gives no such piece and endsWithLineEnding is false, so save leaves the last line
    // unterminated again.
    const QList<QByteArray> rawLines = data.split('\n');
    for (qsizetype i = 0; i < rawLines.size(); ++i) {
        QByteArray raw = rawLines.at(i);
        if (i == rawLines.size() - 1 && raw.isEmpty())
            break; // the text after the last line ending
        // Every "\r" at a line's end belongs to its line ending: a value ending in one would lose
        // it the first time the file is written with "\r\n" endings.
        while (raw.endsWith('\r'))
            raw.chop(1);
        Line line;
        line.raw = raw;
        line.section = currentSection;
        const QString text = decode(raw);
        const QString trimmed = text.trimmed();
        // A header's name is the trimmed text between "[" and the first "]", so "[ Shop ] ; note"
        // opens section "Shop"; key lines before any header belong to the empty section.
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']'))) {
            currentSection = trimmed.mid(1, trimmed.indexOf(QLatin1Char(']')) - 1).trimmed();
            line.isSection = true;
            line.section = currentSection;
        } else if (const qsizetype eq = text.indexOf(QLatin1Char('=')); eq > 0 && !trimmed.startsWith(QLatin1Char(';'))) {
            const QString key = text.left(eq).trimmed();
            if (!key.isEmpty()) {
                line.isKey = true;
                line.key = key;
                line.value = text.mid(eq + 1);
            }
        }
        contents.lines.append(std::move(line));
    }
    return contents;
}

void ProfileFile::save(const Contents& contents) const
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        throw ProfileWriteError("Cannot write " + m_path.toStdString() + ": " + file.errorString().toStdString());
    for (qsizetype i = 0; i < contents.lines.size(); ++i) {
        file.write(contents.lines.at(i).raw);
        // A line ending goes between lines, and after the last only when endsWithLineEnding is
        // set.
        if (i + 1 < contents.lines.size() || contents.endsWithLineEnding)
            file.write(contents.lineEnding);
    }
    if (m_ownerOnly)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!file.commit())
        throw ProfileWriteError("Cannot write " + m_path.toStdString() + ": " + file.errorString().toStdString());
}

const ProfileFile::Line* ProfileFile::find(const Contents& contents, const QString& section,
                                           const QString& key) const
{
    // The first matching line wins, so of duplicate keys only the top one is ever read.
    for (const Line& line : contents.lines) {
        if (line.isKey && line.section.compare(section, Qt::CaseInsensitive) == 0 &&
            line.key.compare(key, Qt::CaseInsensitive) == 0)
            return &line;
    }
    return nullptr;
}

QString ProfileFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const Contents contents = load();
    const Line* line = find(contents, section, key);
    return line ? line->value : defaultValue;
}

bool ProfileFile::readYesNo(const QString& section, const QString& key, bool defaultValue) const
{
    const Contents contents = load();
    const Line* line = find(contents, section, key);
    // The value is not trimmed, so "Y " or "y" reads as false.
    return line ? line->value == QStringLiteral("Y") : defaultValue;
}

bool ProfileFile::readOneZero(const QString& section, const QString& key, bool defaultValue) const
{
    const Contents contents = load();
    const Line* line = find(contents, section, key);
    return line ? line->value == QStringLiteral("1") : defaultValue;
}

bool ProfileFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

int ProfileFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const Contents contents = load();
    const Line* line = find(contents, section, key);
    if (!line)
        return defaultValue;
    return toInteger(line->value).value_or(defaultValue);
}

int ProfileFile::readNumber(const QString& section, const QString& key, const QString& defaultValue) const
{
    // The default goes through the same conversion, so a non-numeric default throws too when the
    // key is missing.
    const QString text = readString(section, key, defaultValue).trimmed();
    const std::optional<int> value = toInteger(text);
    if (!value)
        throw ConversionError("'" + text.toStdString() + "' is not a valid integer value");
    return *value;
}

bool ProfileFile::sectionExists(const QString& section) const
{
    const Contents contents = load();
    for (const Line& line : contents.lines) {
        if (line.isSection && line.section.compare(section, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool ProfileFile::keyExists(const QString& section, const QString& key) const
{
    const Contents contents = load();
    return find(contents, section, key) != nullptr;
}

QStringList ProfileFile::readSectionKeys(const QString& section) const
{
    QStringList keys;
    const Contents contents = load();
    for (const Line& line : contents.lines) {
        // Duplicate keys are listed once, in the spelling of their first line.
        if (line.isKey && line.section.compare(section, Qt::CaseInsensitive) == 0 &&
            !keys.contains(line.key, Qt::CaseInsensitive))
            keys << line.key;
    }
    return keys;
}

void ProfileFile::writeString(const QString& section, const QString& key, const QString& value)
{
    if (section.trimmed().isEmpty() || key.trimmed().isEmpty())
        throw ProfileWriteError("A profile key needs a section and a name");
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        throw ProfileWriteError("A profile value cannot hold a line break");

    Contents contents = load();
    Line replacement;
    replacement.raw = key.toUtf8() + '=' + value.toUtf8();
    replacement.isKey = true;
    replacement.section = section;
    replacement.key = key;
    replacement.value = value;

    // Tracks the last non-blank line of the section; when the section occurs more than once, this
    // ends up in its last occurrence.
    qsizetype lastLineOfSection = -1;
    for (qsizetype i = 0; i < contents.lines.size(); ++i) {
        Line& line = contents.lines[i];
        if (line.section.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        if (line.isKey && line.key.compare(key, Qt::CaseInsensitive) == 0) {
            // The key part as it was read, in UTF-8 like the value: a legacy line kept in its code
            // page with a UTF-8 value behind it would read back as something else.
            const QString text = decode(line.raw);
            // Keeps the key's spelling and spacing from the file, e.g. "Port = 21" written with 22
            // becomes "Port =22".
            replacement.raw = text.left(text.indexOf(QLatin1Char('='))).toUtf8() + '=' + value.toUtf8();
            line = replacement;
            save(contents);
            return;
        }
        // After the last line of the section that is not blank (comments and odd lines included).
        if (line.isSection || !line.raw.trimmed().isEmpty())
            lastLineOfSection = i;
    }
    if (lastLineOfSection >= 0) {
        contents.lines.insert(lastLineOfSection + 1, replacement);
    } else {
        // A new section goes at the end, after one blank line unless the file already ends with
        // one.
        if (!contents.lines.isEmpty() && !contents.lines.last().raw.trimmed().isEmpty())
            contents.lines.append(Line{});
        Line header;
        header.raw = '[' + section.toUtf8() + ']';
        header.isSection = true;
        header.section = section;
        contents.lines.append(header);
        contents.lines.append(replacement);
    }
    // Forces a final line ending, so a file that lacked one gains it once a key is added.
    contents.endsWithLineEnding = true;
    save(contents);
}

void ProfileFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void ProfileFile::eraseKey(const QString& section, const QString& key)
{
    Contents contents = load();
    // Every duplicate of the key in the section is removed, not only the first.
    const auto removed = contents.lines.removeIf([&](const Line& line) {
        return line.isKey && line.section.compare(section, Qt::CaseInsensitive) == 0 &&
               line.key.compare(key, Qt::CaseInsensitive) == 0;
    });
    // Nothing is written when no line matched, so erasing an absent key leaves the file untouched.
    if (removed > 0)
        save(contents);
}

} // namespace tarnwick
