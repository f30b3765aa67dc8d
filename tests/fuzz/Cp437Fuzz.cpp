// Package entry names in the DOS code page: every byte string reads back to the same bytes, and a
// name keeps every character the code page can represent.

#include "FuzzSupport.h"

#include "sendout/Cp437.h"

using namespace tarnwick;
using namespace tarnwick::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = Bytes(data, size);
    const QString decoded = FromCp437(bytes);
    Require(decoded.size() == bytes.size(), "one character a byte");
    Require(ToCp437(decoded) == bytes, "bytes survive a round trip through text");

    const QString text = QString::fromUtf8(bytes);
    const QByteArray encoded = ToCp437(text);
    Require(encoded.size() == text.size(), "one byte a UTF-16 unit");
    const QString back = FromCp437(encoded);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (back.at(i) != text.at(i))
            Require(encoded.at(i) == '_' && ToCp437(QString(text.at(i))) == QByteArray("_"),
                    "only a character the code page lacks changes, and it becomes '_'");
    }
    return 0;
}
