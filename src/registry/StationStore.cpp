/*
 * Reads and writes the stock database's station tables. Each method opens its own Table or Query
 * on the m_stock connection and lets it go on return, so there is no cached state. Single-station
 * reads and edits go through openStationRows, which limits the table to that station's rows with
 * the shared filter. Appends open the whole table. The station-wide job and added-store deletes go
 * through execute with statements from StationSql.
 */
#include "registry/StationStore.h"

#include "data/Query.h"
#include "data/Table.h"
#include "registry/StationSql.h"

namespace tarnwick {

namespace {

StationRow readStation(Table& table)
{
    StationRow row;
    row.store = table.field(StationColumn::Store).asString();
    row.active = table.field(StationColumn::Active).asString();
    row.status = table.field(StationColumn::Status).asString();
    row.connect = table.field(StationColumn::Connect).asDate();
    row.processOut = table.field(StationColumn::ProcessOut).asDate();
    row.processIn = table.field(StationColumn::ProcessIn).asDate();
    return row;
}

QVariant dateValue(const QDate& date)
{
    // An invalid QDate, meaning no date, is written as an empty QVariant instead of a date value.
    return date.isValid() ? QVariant(date) : QVariant();
}

// A table of the stock database limited to one station's rows.
void openStationRows(Table& table, const QString& code, const QString& indexFields = {})
{
    // Index and filter are set before open, so the table opens already limited and sorted.
    table.setIndexFieldNames(indexFields);
    table.setFilter(StationRowsFilter(code));
    table.setFiltered(true);
    table.open();
}

} // namespace

StationStore::StationStore(Connection& stock) : m_stock(stock) {}

QList<StationRow> StationStore::stations()
{
    Table table(m_stock, StationTable);
    // The index field gives the P_STORE order of the returned list.
    table.setIndexFieldNames(StationColumn::Store);
    table.open();
    QList<StationRow> rows;
    for (table.first(); !table.eof(); table.next())
        rows << readStation(table);
    return rows;
}

std::optional<StationRow> StationStore::station(const QString& code)
{
    Table table(m_stock, StationTable);
    openStationRows(table, code);
    // Being at eof right after open means no row matched. Otherwise only the first matching row is
    // read.
    if (table.eof())
        return std::nullopt;
    return readStation(table);
}

bool StationStore::hasStation(const QString& code)
{
    return station(code).has_value();
}

void StationStore::appendStation(const StationRow& row)
{
    Table table(m_stock, StationTable);
    // No duplicate check is made here. Callers test hasStation before appending a code.
    table.open();
    table.append();
    table.field(StationColumn::Store).setValue(row.store);
    table.field(StationColumn::Active).setValue(row.active);
    table.field(StationColumn::Status).setValue(row.status);
    table.field(StationColumn::Connect).setValue(dateValue(row.connect));
    table.field(StationColumn::ProcessOut).setValue(dateValue(row.processOut));
    table.field(StationColumn::ProcessIn).setValue(dateValue(row.processIn));
    table.post();
}

bool StationStore::updateStation(const QString& code, const std::optional<QString>& active,
                                 const QString& status)
{
    Table table(m_stock, StationTable);
    openStationRows(table, code);
    if (table.eof())
        return false;
    table.edit();
    // With no active value the direction column keeps its stored value, while the status is always
    // written.
    if (active)
        table.field(StationColumn::Active).setValue(*active);
    table.field(StationColumn::Status).setValue(status);
    table.post();
    return true;
}

bool StationStore::deleteStation(const QString& code)
{
    Table table(m_stock, StationTable);
    openStationRows(table, code);
    if (table.eof())
        return false;
    // Only the POL_STATION row goes. The station's job and added-store rows need deleteJobs and
    // deleteAddedStores.
    table.deleteRow();
    return true;
}

QList<StationJobRow> StationStore::jobs(const QString& code)
{
    Table table(m_stock, StationJobTable);
    openStationRows(table, code);
    QList<StationJobRow> rows;
    for (table.first(); !table.eof(); table.next())
        rows << ReadStationJobRow(table);
    return rows;
}

// Like appendStation, this appends to the unfiltered table with no check for an existing job of
// the same station.
void StationStore::appendJob(const StationJobRow& row)
{
    Table table(m_stock, StationJobTable);
    table.open();
    table.append();
    table.field(StationJobColumn::Store).setValue(row.store);
    table.field(StationJobColumn::File).setValue(row.file);
    table.field(StationJobColumn::Type).setValue(row.type);
    table.field(StationJobColumn::Table).setValue(row.table);
    table.field(StationJobColumn::FileNumber).setValue(row.fileNumber);
    table.field(StationJobColumn::Description).setValue(row.description);
    table.field(StationJobColumn::Status).setValue(row.status);
    table.post();
}

void StationStore::deleteJobs(const QString& code)
{
    execute(DeleteStationJobsSql(code));
}

QStringList StationStore::addedStores(const QString& code)
{
    Table table(m_stock, StationAddTable);
    // The index string is the two column names joined by ';', so rows sort by station and then by
    // added store.
    openStationRows(table, code, StationAddColumn::Store + QLatin1Char(';') + StationAddColumn::StoreAdd);
    QStringList stores;
    for (table.first(); !table.eof(); table.next())
        stores << table.field(StationAddColumn::StoreAdd).asString();
    return stores;
}

void StationStore::appendAddedStore(const QString& code, const QString& addedStore)
{
    Table table(m_stock, StationAddTable);
    table.open();
    table.append();
    table.field(StationAddColumn::Store).setValue(code);
    table.field(StationAddColumn::StoreAdd).setValue(addedStore);
    table.post();
}

bool StationStore::replaceAddedStore(const QString& code, const QString& addedStore,
                                     const QString& replacement)
{
    Table table(m_stock, StationAddTable);
    openStationRows(table, code);
    // locate searches only the filtered rows, so another station's identical added store is never
    // touched. Only the first match is changed.
    if (!table.locate(StationAddColumn::StoreAdd, addedStore))
        return false;
    table.edit();
    table.field(StationAddColumn::StoreAdd).setValue(replacement);
    table.post();
    return true;
}

bool StationStore::deleteAddedStore(const QString& code, const QString& addedStore)
{
    Table table(m_stock, StationAddTable);
    openStationRows(table, code);
    if (!table.locate(StationAddColumn::StoreAdd, addedStore))
        return false;
    table.deleteRow();
    return true;
}

void StationStore::deleteAddedStores(const QString& code)
{
    execute(DeleteStationAddsSql(code));
}

int StationStore::execute(const QString& sql)
{
    Query query(m_stock, sql);
    // Returns whatever execSql reports. deleteJobs and deleteAddedStores ignore this value.
    return query.execSql();
}

} // namespace tarnwick
