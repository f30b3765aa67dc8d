#pragma once

#include <QString>

// Checks on names that come from the station job table, which a person can edit by hand, before
// they reach an SQL text or a path.
namespace tarnwick {

inline constexpr int MaxIdentifierLength = 63;

// A table name that can stand unquoted in SQL: an ASCII letter, then ASCII letters, digits, "_" or
// "$", at most MaxIdentifierLength characters. Blanks, quotes, ";", comment marks, dots and
// anything else are refused.
bool IsPlainIdentifier(const QString& name);

// A file name without any folder part: not empty, not "." or "..", no "/", "\\", ":", no
// wildcard or quote characters and no control characters.
bool IsBareFileName(const QString& name);

} // namespace tarnwick
