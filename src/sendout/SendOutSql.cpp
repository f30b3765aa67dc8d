/*
 * Builds the SQL texts of the send-out rules by joining strings, with no database access. Most
 * builders start from SelectAllSql and add a WHERE clause. inclusiveRange writes the date bounds,
 * which arrive already formatted and go in unchanged; store codes and price levels pass through
 * QuotedSql. Journal jobs are built in stages: LedgerStoreCondition gives the store test,
 * LedgerWhere adds status, document type and dates, and LedgerSql and LedgerLinesSql put that same
 * clause under the header table and under a join to the line table. MovementStoreCondition feeds
 * MovementSql in the same way.
 */
#include "sendout/SendOutSql.h"

#include "base/StringUtils.h"
#include "registry/JobCatalog.h"
#include "sendout/SendOutContext.h"

namespace tarnwick {

namespace {

// Both bounds are inclusive and are inserted verbatim, so callers must pass them already quoted.
// The result has no surrounding parentheses, so it is only ever appended after "Where" or "and",
// never beside an "or".
QString inclusiveRange(const QString& column, const QString& from, const QString& to1)
{
    return column + QStringLiteral(" >= ") + from + QStringLiteral(" and ") + column +
           QStringLiteral(" <= ") + to1;
}

// Quotes each code and joins them with commas and no blanks, so S001 and S002 become the two
// quoted codes separated by a single comma, ready to sit inside "In (...)".
QString quotedJoined(const QStringList& codes)
{
    QStringList quoted;
    for (const QString& code : codes)
        quoted << QuotedSql(code);
    return quoted.join(QLatin1Char(','));
}

} // namespace

// Writes "From" in mixed case, and the texts built on it keep that spelling. StockItemSql and
// SalesDiscountSql write their own "FROM" prefix instead.
QString SelectAllSql(const QString& table)
{
    return QStringLiteral("SELECT * From ") + table;
}

// Unlike the other range builders, this one writes no blanks around >= and <=, and it always
// filters. It has no whole-table form, so callers use it only for the changes mode.
QString StaffChangesSql(const QString& table, const QString& from, const QString& to1)
{
    return SelectAllSql(table) + QStringLiteral(" WHERE M_DATE_UPDATE>=") + from +
           QStringLiteral(" AND M_DATE_UPDATE<=") + to1;
}

// Without changesOnly the whole log of the own store is selected. With it, the date bounds come
// before the store test.
QString TimeLogSql(const QString& table, bool changesOnly, const QString& from, const QString& to1,
                   const QString& ownStore)
{
    const QString store = QStringLiteral("A_STORE=") + QuotedSql(ownStore);
    if (!changesOnly)
        return SelectAllSql(table) + QStringLiteral(" WHERE ") + store;
    return SelectAllSql(table) + QStringLiteral(" WHERE A_DATE>=") + from + QStringLiteral(" AND A_DATE<=") +
           to1 + QStringLiteral(" AND ") + store;
}

// Builds its own "SELECT * FROM" prefix instead of calling SelectAllSql.
QString StockItemSql(const QString& table, bool inRange, const QString& from, const QString& to1)
{
    const QString all = QStringLiteral("SELECT * FROM ") + table;
    if (!inRange)
        return all;
    // The comparison is exact and case-sensitive. Only the upper-case name MAS_STOCK_REORD filters
    // on M_Date_Update; every other table, including a lower-case spelling of that name, filters
    // on M_Update.
    const QString column = table == QStringLiteral("MAS_STOCK_REORD") ? QStringLiteral("M_Date_Update")
                                                                      : QStringLiteral("M_Update");
    return all + QStringLiteral(" Where ") + inclusiveRange(column, from, to1);
}

// Child rows are chosen through their M_PluLinkID by the Mas_Stock items whose M_Update falls in
// the range, because the children are filtered by the parent's change date. The text starts with a
// blank, so callers append it directly after "Where" or "and".
QString ChangedItemsCondition(const QString& from, const QString& to1)
{
    return QStringLiteral(" M_PluLinkID In (SELECT M_PluLinkID From Mas_Stock Where ") +
           inclusiveRange(QStringLiteral("M_Update"), from, to1) + QLatin1Char(')');
}

// The list order is the send order; the supplier table, when present, is always last.
QStringList StockChildTables(bool supplierLink)
{
    QStringList tables{QStringLiteral("MAS_STOCK_CS"), QStringLiteral("MAS_STOCK_HM"),
                       QStringLiteral("MAS_STOCK_PURC_AMT"), QStringLiteral("MAS_STOCK_WEIGHT"),
                       QStringLiteral("MAS_STOCK_BARCODE")};
    if (supplierLink)
        tables << QStringLiteral("MAS_STOCK_SUPP");
    return tables;
}

QString StockChildSql(const QString& child, bool inRange, const QString& from, const QString& to1)
{
    // MAS_STOCK_PURC_AMT is selected whole even in range mode. " Where" has no trailing blank
    // because ChangedItemsCondition supplies it.
    if (!inRange || child == QStringLiteral("MAS_STOCK_PURC_AMT"))
        return SelectAllSql(child);
    return SelectAllSql(child) + QStringLiteral(" Where") + ChangedItemsCondition(from, to1);
}

// Chooses the level filter from the station's digit. Take digit '2' with inRange and levels A and
// B: the result is " Where (M_LEVEL = 'A' or M_LEVEL = 'B') and M_PluLinkID In (...)". The
// parentheses keep the "or" from binding to the changed-items test. Without inRange nothing
// follows, so the parentheses are dropped.
QString StockPriceSql(QChar priceLevelDigit, bool inRange, const QString& from, const QString& to1,
                      const QString& mainPrice, const QString& ownPrice, const QString& selectedList)
{
    const QString main = QStringLiteral("M_LEVEL = ") + QuotedSql(mainPrice);
    const QString own = QStringLiteral("M_LEVEL = ") + QuotedSql(ownPrice);
    // Stays empty outside range mode, so cases 0, 1 and 4 can append it unconditionally.
    QString changed;
    if (inRange)
        changed = QStringLiteral(" and") + ChangedItemsCondition(from, to1);
    QString filter;
    switch (priceLevelDigit.unicode()) {
    case u'0':
        filter = QStringLiteral(" Where ") + own + changed;
        break;
    case u'1':
        filter = QStringLiteral(" Where ") + main + changed;
        break;
    case u'2':
        if (inRange)
            filter =
                QStringLiteral(" Where (") + main + QStringLiteral(" or ") + own + QLatin1Char(')') + changed;
        else
            filter = QStringLiteral(" Where ") + main + QStringLiteral(" or ") + own;
        break;
    case u'4':
        // selectedList is inserted as given, already quoted and comma-separated.
        filter = QStringLiteral(" Where M_LEVEL in (") + selectedList + QLatin1Char(')') + changed;
        break;
    default: // "3", all levels, and any character that is no choice
        // With no level test, range mode leaves only the changed-items condition. Otherwise filter
        // stays empty and the whole price table is selected.
        if (inRange)
            filter = QStringLiteral(" Where") + ChangedItemsCondition(from, to1);
        break;
    }
    return SelectAllSql(QStringLiteral("MAS_STOCK_PRICE")) + filter;
}

// The message names the table. For digit '4' it adds a hyphen and the selected list, so the record
// shows which levels were sent.
QString StockPriceMessage(QChar priceLevelDigit, const QString& selectedList)
{
    const QString table = QStringLiteral("MAS_STOCK_PRICE");
    return priceLevelDigit == QLatin1Char('4') ? table + QLatin1Char('-') + selectedList : table;
}

// Four fixed updates that replace a null promotion type or code with an empty string, in MAS_STOCK
// and in MAS_STOCK_PRICE.
QStringList FixPromoIsNullStatements()
{
    return {QStringLiteral("UPDATE MAS_STOCK SET M_PROMTYPE='' WHERE M_PROMTYPE is null"),
            QStringLiteral("UPDATE MAS_STOCK SET M_PROMCODE='' WHERE M_PROMCODE is null"),
            QStringLiteral("UPDATE MAS_STOCK_PRICE SET M_PROMTYPE='' WHERE M_PROMTYPE is null"),
            QStringLiteral("UPDATE MAS_STOCK_PRICE SET M_PROMCODE='' WHERE M_PROMCODE is null")};
}

QStringList SalesDiscountTables()
{
    // MAS_SALESDISC comes first, followed by the companion tables that CompanionTablesOfJob
    // returns for SalesDiscountJobCode.
    return QStringList{QStringLiteral("MAS_SALESDISC")} + CompanionTablesOfJob(SalesDiscountJobCode);
}

// to30 is an already quoted date bound; only discounts whose M_Date_End is on or after it are
// sent. The main table is recognised only by the exact name MAS_SALESDISC. Every other table is
// filtered through its M_SalesDisc key against those current discounts.
QString SalesDiscountSql(const QString& table, const QString& to30)
{
    const QString current = QStringLiteral("Mas_SalesDisc Where M_Date_End>=") + to30;
    if (table == QStringLiteral("MAS_SALESDISC"))
        return QStringLiteral("SELECT * FROM ") + current;
    return QStringLiteral("Select * From ") + table +
           QStringLiteral(" Where M_SalesDisc in (Select M_SalesDisc From ") + current + QLatin1Char(')');
}

QString PromotionSql(const QString& table, bool inRange, const QString& from, const QString& to1)
{
    // Outside range mode the whole table is sent.
    if (!inRange)
        return SelectAllSql(table);
    return SelectAllSql(table) + QStringLiteral(" Where ") +
           inclusiveRange(QStringLiteral("M_UPDATE"), from, to1);
}

// Maps a journal job code to its S_Document test through a fixed table. TRFOUT is checked first
// because it covers two document letters. For example, RECEIV gives "S_Document = " followed by R
// quoted. Codes are compared exactly, so any other spelling returns nullopt.
std::optional<QString> JournalDocumentTest(const QString& jobCode)
{
    // Plain char16_t pointers let the table be constexpr; QStringView wraps each literal for the
    // comparison.
    struct Journal
    {
        const char16_t* code;
        char16_t document;
    };
    static constexpr Journal journals[] = {{u"QUOTAT", u'Q'}, {u"SALESO", u'S'}, {u"DELIVE", u'D'},
                                           {u"PURCHA", u'P'}, {u"RECEIV", u'R'}, {u"ADJUST", u'A'},
                                           {u"RETURN", u'E'}, {u"PRODUC", u'C'}, {u"STOCKT", u'T'}};
    if (jobCode == QStringLiteral("TRFOUT"))
        return QStringLiteral("(S_Document = 'O' or S_Document = 'B')");
    for (const Journal& journal : journals) {
        if (jobCode == QStringView(journal.code))
            return QStringLiteral("S_Document = ") + QuotedSql(QString(QChar(journal.document)));
    }
    return std::nullopt;
}

// At the main store, a station of store type 3 receives the rows of its added stores. Otherwise
// the main store selects by the station's code, and a remote installation selects by its own store
// whatever the station.
QString LedgerStoreCondition(const SendOutInstallation& installation, const SendOutStation& station)
{
    if (installation.mainStore && station.storeTypeDigit() == QLatin1Char('3'))
        return QStringLiteral("In ") + station.addedStoreList();
    const QString& store = installation.mainStore ? station.code : installation.ownStore;
    return QStringLiteral("= ") + QuotedSql(store);
}

// Returns nullopt when the code has no document test, so non-journal jobs build no ledger query.
// For example, SALESO with "= 'S001'", unposted and out of range, gives " where S_Store_From =
// 'S001' and S_Status = 'L' and S_Document = 'S'".
std::optional<QString> LedgerWhere(const QString& jobCode, const QString& storeCondition, bool posted,
                                   bool inRange, const QString& from, const QString& to1)
{
    const std::optional<QString> document = JournalDocumentTest(jobCode);
    if (!document)
        return std::nullopt;
    // A posted transfer is sent to both of its stores.
    QString where;
    // Only a posted TRFOUT tests both store columns. The parentheses make the following "and"
    // terms apply to both alternatives.
    if (posted && jobCode == QStringLiteral("TRFOUT"))
        where = QStringLiteral(" where (S_Store_From ") + storeCondition + QStringLiteral(" or S_Store_To ") +
                storeCondition + QLatin1Char(')');
    else
        where = QStringLiteral(" where S_Store_From ") + storeCondition;
    where += QStringLiteral(" and S_Status = ") +
             QuotedSql(posted ? QStringLiteral("P") : QStringLiteral("L")) + QStringLiteral(" and ") +
             *document;
    // The date test on S_date comes last and is added only in range mode.
    if (inRange)
        where += QStringLiteral(" and ") + inclusiveRange(QStringLiteral("S_date"), from, to1);
    return where;
}

QString LedgerSql(const QString& table, const QString& where)
{
    // where keeps its own leading blank, as LedgerWhere builds it.
    return SelectAllSql(table) + where;
}

QString LedgerLinesSql(const QString& where)
{
    // The lines of the chosen documents, reached from them through the key of STK_SLEDGER. The
    // engine answers "Where S_ID In (SELECT ...)" by reading every line of every store once per
    // journal job and station; the documents' S_ID is unique, so the join gives the same rows.
    return QStringLiteral("SELECT L.* From (SELECT S_ID From STK_MLedger") + where +
           QStringLiteral(") H Join STK_SLEDGER L On L.S_ID = H.S_ID");
}

// Four cases. At the main store, a type 3 station uses its added-store list. A remote installation
// always uses its own store. A main-store station of type 0 with added stores lists itself and
// them. Otherwise the station alone is used. hqMovement appends the own store: station S001 of
// type 0 with added store S002 and own store HQ gives "In ('S001','S002','HQ')".
QString MovementStoreCondition(const SendOutInstallation& installation, const SendOutStation& station,
                               bool hqMovement)
{
    if (installation.mainStore && station.storeTypeDigit() == QLatin1Char('3'))
        return QStringLiteral("In ") + station.addedStoreList();
    if (!installation.mainStore)
        return QStringLiteral("= ") + QuotedSql(installation.ownStore);
    // A remote station's added stores travel with it.
    QString stores;
    // Only store type 0 carries its added stores here; a station of any other type falls through
    // to its own code alone.
    if (station.storeTypeDigit() == QLatin1Char('0') && !station.addedStores.isEmpty())
        stores = quotedJoined(QStringList{station.code} + station.addedStores);
    if (hqMovement) {
        // HQ movements always use the In form, with the own store after the station or its list.
        const QString listed = stores.isEmpty() ? QuotedSql(station.code) : stores;
        return QStringLiteral("In (") + listed + QLatin1Char(',') + QuotedSql(installation.ownStore) +
               QLatin1Char(')');
    }
    if (!stores.isEmpty())
        return QStringLiteral("In (") + stores + QLatin1Char(')');
    return QStringLiteral("= ") + QuotedSql(station.code);
}

QString MovementSql(const QString& table, const QString& storeCondition, bool inRange, const QString& from,
                    const QString& to1)
{
    // storeCondition must begin with its operator ("= " or "In "), as MovementStoreCondition
    // returns it.
    QString sql = SelectAllSql(table) + QStringLiteral(" where S_Store ") + storeCondition;
    if (inRange)
        sql += QStringLiteral(" and ") + inclusiveRange(QStringLiteral("S_Update"), from, to1);
    return sql;
}

QString StationStockSql(const QString& table, const QString& station, bool inRange, const QString& from,
                        const QString& to1)
{
    // Tests S_Store against one quoted station code only; there is no list form.
    QString sql = SelectAllSql(table) + QStringLiteral(" Where S_Store= ") + QuotedSql(station);
    if (inRange)
        sql += QStringLiteral(" and ") + inclusiveRange(QStringLiteral("S_Update"), from, to1);
    return sql;
}

QString StoreChangeSql(const QString& table, bool inRange, const QString& from, const QString& to1)
{
    // Rows whose M_Store is '0' are left out. Outside range mode the text ends with a trailing
    // blank.
    const QString others = SelectAllSql(table) + QStringLiteral(" Where M_Store <> '0'");
    if (!inRange)
        return others + QLatin1Char(' ');
    return others + QStringLiteral(" and ") + inclusiveRange(QStringLiteral("M_Date_Change"), from, to1);
}

QString SalesTableSql(const QString& table, const SalesTable& columns, bool otherStores,
                      const QString& ownStore, bool inRange, const QString& lower, const QString& to1)
{
    // Column names come from the SalesTables entry. otherStores switches the test to "<>",
    // selecting every store except ownStore. lower and to1 are inserted verbatim.
    QString sql = SelectAllSql(table) + QStringLiteral(" WHERE ") + QString::fromUtf16(columns.storeColumn) +
                  (otherStores ? QStringLiteral("<>") : QStringLiteral("=")) + QuotedSql(ownStore);
    if (inRange)
        sql +=
            QStringLiteral(" And ") + inclusiveRange(QString::fromUtf16(columns.closeDateColumn), lower, to1);
    return sql;
}

std::optional<QString> HistorySql(const QString& table, const QString& ownStore, bool inRange,
                                  const QString& lower, const QString& to1)
{
    QString storeColumn;
    QString dateColumn;
    // The table name is matched after toUpper, but the caller's original spelling goes into the
    // SQL. Any other table returns nullopt, so no history query is built for it.
    const QString upper = table.toUpper();
    if (upper == QStringLiteral("CTRAUDIT")) {
        storeColumn = QStringLiteral("AUD_Store");
        dateColumn = QStringLiteral("AUD_CLOSEDATE");
    } else if (upper == QStringLiteral("POS_ACTIVITIES")) {
        storeColumn = QStringLiteral("OR_Store");
        dateColumn = QStringLiteral("OR_DATE");
    } else {
        return std::nullopt;
    }
    QString sql = SelectAllSql(table) + QStringLiteral(" WHERE ") + storeColumn + QLatin1Char('=') +
                  QuotedSql(ownStore);
    if (inRange)
        sql += QStringLiteral(" And ") + inclusiveRange(dateColumn, lower, to1);
    return sql;
}

QString CustomerLogSql(const QString& table, bool inRange, const QString& from, const QString& to1)
{
    if (!inRange)
        return SelectAllSql(table);
    // The customer log is limited by its close date, CB_CLOSEDATE.
    return SelectAllSql(table) + QStringLiteral(" Where ") +
           inclusiveRange(QStringLiteral("CB_CLOSEDATE"), from, to1);
}

QStringList StationTablesSent()
{
    // A fixed list in send order; SendOutStationWork plans them for every station, jobs or not.
    return {QStringLiteral("POL_STATION"), QStringLiteral("POL_STATION_ADD"),
            QStringLiteral("POL_STATION_JOB")};
}

} // namespace tarnwick
