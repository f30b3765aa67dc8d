#pragma once

#include <QString>

#include <optional>

namespace tarnwick {

// The database kind of a job (`P_TYPE`): with the file number it selects the job's send-out and
// send-in routine.
enum class DatabaseKind { Sys, App, Stk, Pos, His, Cus, Stp, Dat };

inline constexpr DatabaseKind AllDatabaseKinds[] = {DatabaseKind::Sys, DatabaseKind::App, DatabaseKind::Stk,
                                                    DatabaseKind::Pos, DatabaseKind::His, DatabaseKind::Cus,
                                                    DatabaseKind::Stp, DatabaseKind::Dat};

// "SYS", "APP", "STK", "POS", "HIS", "CUS", "STP", "DAT".
QString DatabaseKindText(DatabaseKind kind);

// The kind a `P_TYPE` value names, compared exactly; no value for any other text.
std::optional<DatabaseKind> DatabaseKindFromText(const QString& text);

// One of the four point-of-sale databases, as a named database (`QDBData`, `QDBStore`, `QDBStock`,
// `QDBCtrLog`) or as the zero database of the same kind in a transfer package.
enum class PosDatabase { Application, System, Stock, History };

// The named database a job of this kind reads; none for STP (a setup file) and DAT (no data).
std::optional<PosDatabase> SourceDatabaseOf(DatabaseKind kind);

// The zero database a job of this kind fills; none for STP and DAT.
std::optional<PosDatabase> ZeroDatabaseOf(DatabaseKind kind);

} // namespace tarnwick
