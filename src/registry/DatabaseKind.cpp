/*
 * Maps each database kind to its P_TYPE text and back, and to the point-of-sale database a job of
 * that kind reads and fills. DatabaseKindFromText walks AllDatabaseKinds, so only kinds in that
 * array can be read back from text.
 */
#include "registry/DatabaseKind.h"

namespace tarnwick {

QString DatabaseKindText(DatabaseKind kind)
{
    switch (kind) {
    case DatabaseKind::Sys:
        return QStringLiteral("SYS");
    case DatabaseKind::App:
        return QStringLiteral("APP");
    case DatabaseKind::Stk:
        return QStringLiteral("STK");
    case DatabaseKind::Pos:
        return QStringLiteral("POS");
    case DatabaseKind::His:
        return QStringLiteral("HIS");
    case DatabaseKind::Cus:
        return QStringLiteral("CUS");
    case DatabaseKind::Stp:
        return QStringLiteral("STP");
    case DatabaseKind::Dat:
        return QStringLiteral("DAT");
    }
    // Reached only for a value outside the enumerators, and gives an empty text.
    return {};
}

std::optional<DatabaseKind> DatabaseKindFromText(const QString& text)
{
    for (DatabaseKind kind : AllDatabaseKinds) {
        // Exact and case-sensitive: "sys" or " SYS" gives no value.
        if (text == DatabaseKindText(kind))
            return kind;
    }
    return std::nullopt;
}

std::optional<PosDatabase> SourceDatabaseOf(DatabaseKind kind)
{
    switch (kind) {
    case DatabaseKind::Sys:
        return PosDatabase::System;
    case DatabaseKind::App:
        return PosDatabase::Application;
    case DatabaseKind::Stk:
    // POS and CUS jobs read the stock database, the same as STK.
    case DatabaseKind::Pos: // sales transactions
    case DatabaseKind::Cus: // customer sales log
        return PosDatabase::Stock;
    case DatabaseKind::His:
        return PosDatabase::History;
    case DatabaseKind::Stp:
    case DatabaseKind::Dat:
        break;
    }
    return std::nullopt;
}

std::optional<PosDatabase> ZeroDatabaseOf(DatabaseKind kind)
{
    // Every kind that reads a database fills the zero database of the same one.
    return SourceDatabaseOf(kind);
}

} // namespace tarnwick
