/*
 * Runs the Copy To statements of one job for each listed store on the stock connection. Each
 * trimmed statement is logged before it runs, and any database error after it. A completion line
 * ends the log; an empty store list logs only that line.
 */
#include "registry/CopyJobToStores.h"

#include "data/DatabaseError.h"
#include "data/Query.h"
#include "registry/StationSql.h"

namespace tarnwick {

void CopyJobToStores(Connection& stock, const CopyToRow& row, const QStringList& stores,
                     const std::function<void(const QString&)>& log)
{
    for (const QString& store : stores) {
        for (const QString& statement : CopyToStatements(store, row)) {
            const QString text = statement.trimmed();
            log(text);
            try {
                Query query(stock, text);
                query.execSql();
            } catch (const DatabaseError& error) {
                log(error.message());
            }
        }
    }
    log(CopyCompletedLine);
}

} // namespace tarnwick
