#pragma once

#include "registry/CopyToRow.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tarnwick {

class Connection;

// The last line of a Copy To log.
inline const QString CopyCompletedLine = QStringLiteral("[Copy Completed]");

// Sets one job in every store of `stores`, in their order, on the stock database: each statement
// (see CopyToStatements) goes to `log`, blanks trimmed, before it runs; a database error goes to
// `log` after it and the copy goes on with the next statement. Ends with CopyCompletedLine.
void CopyJobToStores(Connection& stock, const CopyToRow& row, const QStringList& stores,
                     const std::function<void(const QString&)>& log);

} // namespace tarnwick
