/*
 * Builds the SQL text and filter strings used on the station tables of the stock database, each by
 * joining fixed text with values passed through QuotedSql. StationRowsFilter is the shared piece:
 * the delete statements, the send-out job filter and the per-job Copy To delete all start from it.
 * CopyToStatement turns one Copy To row into an upsert or a delete. CopyToStatements then looks
 * the row's job up in the job catalog and adds one statement per companion job.
 */
#include "registry/StationSql.h"

#include "base/StringUtils.h"
#include "registry/JobCatalog.h"
#include "registry/StationRows.h"

namespace tarnwick {

QString StationRowsFilter(const QString& store)
{
    return QStringLiteral("P_STORE=") + QuotedSql(store);
}

QString SendOutStationFilter()
{
    return QStringLiteral("P_ACTIVE = 'T' or P_ACTIVE = 'O'");
}

QString SendOutJobFilter(const QString& store, bool mainStore)
{
    const QString filter = StationRowsFilter(store);
    // Only a remote-store installation gets the APP exclusion, and it goes in front of the store
    // filter. For store "S001", a main store gets "P_STORE='S001'" and a remote store gets "P_Type
    // <> 'APP' AND P_STORE='S001'".
    return mainStore ? filter : QStringLiteral("P_Type <> 'APP' AND ") + filter;
}

QString StationCodesQuery()
{
    return QStringLiteral("Select P_STORE From POL_STATION Order By P_STORE");
}

QString DeleteStationJobsSql(const QString& store)
{
    return QStringLiteral("DELETE FROM POL_STATION_JOB WHERE ") + StationRowsFilter(store);
}

QString DeleteStationAddsSql(const QString& store)
{
    return QStringLiteral("DELETE FROM POL_STATION_ADD WHERE ") + StationRowsFilter(store);
}

QStringList StationStoreQueryLines()
{
    return {QStringLiteral("SELECT S.M_CODE, S.M_DESC, S.M_ODESC,"),
            QStringLiteral("S.M_REGION, R.M_DESC M_REGIONDESC,"),
            QStringLiteral("S.M_TYPE, T.M_DESC M_TYPEDESC"),
            QStringLiteral("FROM MAS_STORE S"),
            QStringLiteral("LEFT JOIN MAS_REGION R ON R.M_CODE=S.M_REGION"),
            QStringLiteral("LEFT JOIN MAS_STORETYPE T ON T.M_CODE=S.M_TYPE"),
            QStringLiteral("ORDER BY S.M_CODE")};
}

QString CopyToStatement(const QString& store, const CopyToRow& row)
{
    // A removing row reuses the station-wide job delete and narrows it by P_FILE, so only that one
    // job row goes.
    if (row.removesJob())
        return DeleteStationJobsSql(store) + QStringLiteral(" AND P_FILE=") + QuotedSql(row.jobCode);
    // The order of these values must match the column list below. The mode letter lands in
    // P_STATUS.
    const QStringList values{store,          row.jobCode,     row.kind,      row.table,
                             row.fileNumber, row.description, row.modeLetter};
    QStringList quoted;
    for (const QString& value : values)
        quoted << QuotedSql(value);
    return QStringLiteral("UPDATE OR INSERT INTO POL_STATION_JOB "
                          "(P_STORE,P_FILE,P_TYPE,P_TABLE,P_FILENO,P_DESC,P_STATUS) VALUES (") +
           quoted.join(QLatin1Char(',')) + QLatin1Char(')');
}

QStringList CopyToStatements(const QString& store, const CopyToRow& row)
{
    QStringList statements{CopyToStatement(store, row)};
    // A negative index means no catalog row holds this job, so the row's own statement is the only
    // one.
    const int index = FindCatalogRowOfJob(row.jobCode);
    if (index < 0)
        return statements;
    const JobCatalogRow& catalogRow = JobCatalog().at(index);
    // Companions are added only when this job is the first of its catalog row. A companion job
    // copied on its own gets just its own statement.
    if (catalogRow.jobs.first().code != row.jobCode)
        return statements;
    // Starts at 1 because entry 0 is the row being copied. Each companion keeps the original mode
    // letter, so a removal removes the companions too.
    for (qsizetype job = 1; job < catalogRow.jobs.size(); ++job) {
        const CatalogJob& companion = catalogRow.jobs.at(job);
        const CopyToRow companionRow{companion.code,        DatabaseKindText(companion.kind),
                                     companion.table,       QString::number(companion.fileNumber),
                                     companion.description, row.modeLetter};
        statements << CopyToStatement(store, companionRow);
    }
    return statements;
}

} // namespace tarnwick
