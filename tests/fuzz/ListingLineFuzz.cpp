// One line of a server listing, as the server sends it: the name and the code cut out of it keep
// the promises the download relies on.

#include "FuzzSupport.h"

#include "drive/ListingLine.h"

#include <algorithm>

using namespace tarnwick;
using namespace tarnwick::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString line = QString::fromUtf8(Bytes(data, size));
    const QString name = ListingName(line);
    const QString code = ListingCode(line);

    Require(std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c.isSpace(); }),
            "a listing name holds no blank");
    Require(line.trimmed().endsWith(name), "a listing name is the end of its line");
    Require(!code.contains(u'-') && !code.contains(u'.'), "a package code holds no '-' or '.'");
    if (name.startsWith(u'.'))
        Require(code.isEmpty(), "a work file has no package code");
    if (IsPlainListingName(name)) {
        Require(!name.contains(u'/') && !name.contains(u'\\') && !name.contains(QStringLiteral("..")),
                "a plain name stays in its folder");
        Require(ListingName(name) == name, "a plain name reads back as itself");
    }
    return 0;
}
