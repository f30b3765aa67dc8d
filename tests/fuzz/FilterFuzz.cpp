// A row filter is text from rules and dialogs: it either parses or raises DatabaseError, and the
// SQL made of it quotes every value (no quote of the text escapes its literal).

#include "FuzzSupport.h"

#include "data/DatabaseError.h"
#include "data/Filter.h"

#include <QRegularExpression>

using namespace tarnwick;
using namespace tarnwick::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(Bytes(data, size));
    Filter filter;
    try {
        filter = Filter::parse(text);
    } catch (const DatabaseError&) {
        return 0;
    }
    const QStringList columns = filter.columns();
    Require(filter.isEmpty() == columns.isEmpty(), "a filter compares at least one column");
    if (text.trimmed().isEmpty())
        Require(filter.isEmpty(), "an empty text filters nothing");

    // The dataset's own mapping accepts plain names only; the SQL may then hold no stray quote.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    QString sql;
    try {
        sql = filter.toSql([](const QString& name) -> QString {
            if (!plain.match(name).hasMatch())
                throw DatabaseError(QStringLiteral("Unknown column ") + name);
            return u'"' + name.toUpper() + u'"';
        });
    } catch (const DatabaseError&) {
        return 0;
    }
    Require(sql.count(u'\'') % 2 == 0, "every text literal of the SQL is closed");
    Require(sql.isEmpty() == filter.isEmpty(), "a filter makes a condition");
    // Outside the literals only columns, operators, numbers, parentheses and AND/OR remain.
    QString outside;
    bool inLiteral = false;
    for (const QChar c : sql) {
        if (c == u'\'')
            inLiteral = !inLiteral;
        else if (!inLiteral)
            outside += c;
    }
    Require(!outside.contains(u';') && !outside.contains(QStringLiteral("--")) && !outside.contains(QStringLiteral("/*")),
            "nothing but the condition reaches the SQL");
    return 0;
}
