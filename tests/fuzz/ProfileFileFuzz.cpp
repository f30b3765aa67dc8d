// An ini file may come from anywhere (a package, a person's editor, an older program): whatever it
// holds, writing back every key with the value read, and adding one key, must leave every key and
// value reading as before.

#include "FuzzSupport.h"

#include "base/ProfileFile.h"

#include <QMap>
#include <QStringDecoder>

using namespace tarnwick;
using namespace tarnwick::fuzz;

namespace {

using Values = QMap<QPair<QString, QString>, QString>; // (section, key) case-folded -> value

// Section names as the file's header lines give them; "" for keys before the first header.
QStringList SectionNames(const QByteArray& bytes)
{
    QStringList names{QString()};
    for (QByteArray raw : bytes.split('\n')) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8.decode(raw);
        if (utf8.hasError())
            text = QString::fromLatin1(raw);
        const QString trimmed = text.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.contains(u']'))
            names << trimmed.mid(1, trimmed.indexOf(u']') - 1).trimmed();
    }
    return names;
}

Values ReadAll(const ProfileFile& profile, const QStringList& sections)
{
    Values values;
    for (const QString& section : sections) {
        for (const QString& key : profile.readSectionKeys(section)) {
            Require(profile.keyExists(section, key), "a listed key exists");
            values.insert({section.toCaseFolded(), key.toCaseFolded()}, profile.readString(section, key));
        }
    }
    return values;
}

bool Writable(const QString& section, const QString& key, const QString& value)
{
    return !section.trimmed().isEmpty() && !key.trimmed().isEmpty() && !value.contains(u'\n') &&
           !value.contains(u'\r');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = Bytes(data, size);
    EmptyScratchFolder();
    ProfileFile profile(WriteScratchFile(QStringLiteral("fuzz.ini"), bytes));
    const QStringList sections = SectionNames(bytes);
    const Values before = ReadAll(profile, sections);

    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (Writable(it.key().first, it.key().second, it.value()))
            profile.writeString(it.key().first, it.key().second, it.value());
    }
    Require(ReadAll(profile, sections) == before, "writing back what was read changes no key or value");

    // A new key in a section of the file (or a new one) with a value made of the file's last line.
    QString section = QStringLiteral("FUZZ");
    for (const QString& name : sections) {
        if (!name.trimmed().isEmpty())
            section = name;
    }
    QString value = QString::fromUtf8(bytes.mid(bytes.lastIndexOf('\n') + 1));
    value.remove(u'\r');
    const QString key = QStringLiteral("FuzzAddedKey");
    if (!Writable(section, key, value) || before.contains({section.toCaseFolded(), key.toCaseFolded()}))
        return 0;
    profile.writeString(section, key, value);
    Values expected = before;
    expected.insert({section.toCaseFolded(), key.toCaseFolded()}, value);
    Require(ReadAll(profile, sections + QStringList{section}) == expected, "adding a key keeps every other key");
    Require(profile.readString(section, key) == value, "an added key reads back");
    EmptyScratchFolder();
    return 0;
}
