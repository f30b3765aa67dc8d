/*
 * Writes and reads the signed manifest that lists a package's entries. signedText lays out the
 * header and entry lines, and withSignature appends the base64 signature line.
 * ParsePackageManifest checks bytes against that exact layout and keeps the raw bytes before the
 * signature line as what the signature covers. FileSha256 gives the lower-case hex digest in the
 * form the entry lines carry.
 */
#include "sendout/PackageManifest.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSet>
#include <QStringDecoder>

namespace tarnwick {

namespace {

const QString DateFormat = QStringLiteral("yyyy-MM-dd");
// No package of ours comes near this many entries; the manifest is read whole into memory.
constexpr qsizetype MaxManifestSize = 1024 * 1024;

// Only lower-case hex of a SHA-256 (32 bytes, 64 digits) passes, which is the form toHex produces,
// so each digest has exactly one spelling.
bool isHexDigest(const QString& text)
{
    if (text.size() != 64)
        return false;
    for (const QChar c : text) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    }
    return true;
}

// Rejects C0 control characters and DEL, which keeps tabs and the like out of header values and
// entry names.
bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

} // namespace

QByteArray PackageManifest::signedText() const
{
    QString text;
    text += QStringLiteral("signer ") + signer + QLatin1Char('\n');
    text += QStringLiteral("destination ") + destination + QLatin1Char('\n');
    text += QStringLiteral("package ") + package + QLatin1Char('\n');
    text += QStringLiteral("date ") + date.toString(DateFormat) + QLatin1Char('\n');
    for (const ManifestEntry& entry : entries)
        text += QStringLiteral("entry %1 %2 %3\n").arg(entry.size).arg(QString::fromLatin1(entry.sha256), entry.name);
    return text.toUtf8();
}

QByteArray PackageManifest::withSignature(const QByteArray& signature) const
{
    return signedText() + "signature " + signature.toBase64() + '\n';
}

std::optional<ReadManifest> ParsePackageManifest(const QByteArray& bytes, QString& error)
{
    if (bytes.size() > MaxManifestSize) {
        error = QStringLiteral("the manifest is larger than %1 bytes").arg(MaxManifestSize);
        return std::nullopt;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError() || bytes.contains('\0') || bytes.contains('\r') || !bytes.endsWith('\n')) {
        error = QStringLiteral("the manifest is not text");
        return std::nullopt;
    }
    // The last occurrence is taken so the signed text runs up to the final line; the "+ 1" keeps
    // the newline that ends the last signed line.
    const qsizetype signatureAt = bytes.lastIndexOf("\nsignature ");
    if (signatureAt < 0) {
        error = QStringLiteral("the manifest has no signature line");
        return std::nullopt;
    }
    ReadManifest read;
    read.signedText = bytes.left(signatureAt + 1);

    // The trailing newline is dropped first so the split gives no empty last line; at least the
    // four header lines and the signature line are needed.
    const QStringList lines = text.chopped(1).split(QLatin1Char('\n'));
    const auto fail = [&error](int number, const QString& why) {
        error = QStringLiteral("manifest line %1: %2").arg(number).arg(why);
        return std::nullopt;
    };
    static const QStringList Heads{QStringLiteral("signer"), QStringLiteral("destination"),
                                   QStringLiteral("package"), QStringLiteral("date")};
    if (lines.size() < Heads.size() + 1)
        return fail(int(lines.size()), QStringLiteral("the manifest is cut short"));
    PackageManifest& manifest = read.manifest;
    for (int i = 0; i < Heads.size(); ++i) {
        const QString& line = lines.at(i);
        const QString head = Heads.at(i) + QLatin1Char(' ');
        const QString value = line.mid(head.size());
        if (!line.startsWith(head) || value.isEmpty() || hasControlCharacter(value))
            return fail(i + 1, QStringLiteral("\"%1\" expected").arg(Heads.at(i)));
        if (i == 0)
            manifest.signer = value;
        else if (i == 1)
            manifest.destination = value;
        else if (i == 2)
            manifest.package = value;
        else
            manifest.date = QDate::fromString(value, DateFormat);
    }
    if (!manifest.date.isValid())
        return fail(4, QStringLiteral("no date"));

    QSet<QString> names;
    // Entry lines are every line between the headers and the last line, which is the signature
    // line.
    for (int i = int(Heads.size()); i < lines.size() - 1; ++i) {
        const QString& line = lines.at(i);
        const QStringList fields = line.split(QLatin1Char(' '));
        if (fields.size() < 4 || fields.at(0) != QStringLiteral("entry"))
            return fail(i + 1, QStringLiteral("\"entry\" expected"));
        ManifestEntry entry;
        bool isNumber = false;
        entry.size = fields.at(1).toLongLong(&isNumber);
        // Comparing against the number's own text refuses forms such as "007" or "+7", which parse
        // as 7 but would spell the same entry differently.
        if (!isNumber || entry.size < 0 || fields.at(1) != QString::number(entry.size))
            return fail(i + 1, QStringLiteral("no size"));
        if (!isHexDigest(fields.at(2)))
            return fail(i + 1, QStringLiteral("no SHA-256"));
        entry.sha256 = fields.at(2).toLatin1();
        // Taking everything after the third space keeps spaces inside names, so "entry 10 <hex> My
        // File.txt" gives "My File.txt"; a trailing space with nothing after it gives an empty
        // name, which is refused.
        entry.name = line.section(QLatin1Char(' '), 3);
        if (entry.name.isEmpty() || hasControlCharacter(entry.name))
            return fail(i + 1, QStringLiteral("no entry name"));
        // Duplicate names are refused so that each name maps to exactly one size and digest.
        if (names.contains(entry.name))
            return fail(i + 1, QStringLiteral("\"%1\" is listed twice").arg(entry.name));
        names.insert(entry.name);
        manifest.entries << entry;
    }

    const QString last = lines.last();
    const QString head = QStringLiteral("signature ");
    const auto decoded = QByteArray::fromBase64Encoding(last.mid(head.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // Only the form the writer makes: lax base64 (no padding, say) would let two texts stand for
    // one manifest.
    if (!last.startsWith(head) || !decoded || decoded.decoded.isEmpty() ||
        decoded.decoded.toBase64() != last.mid(head.size()).toLatin1())
        return fail(int(lines.size()), QStringLiteral("no signature"));
    read.signature = decoded.decoded;
    return read;
}

QByteArray FileSha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the file in pieces; a read failure gives an empty result, the same as a file
    // that cannot be opened.
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex();
}

} // namespace tarnwick
