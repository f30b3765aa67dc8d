#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

// The SQL texts of the send-out rules, character for character, as small pure functions. Date
// bounds come in already quoted (SendOutBounds); store codes and price levels come in as read and
// are quoted here. Table names come in checked (IsPlainIdentifier) or fixed.
namespace tarnwick {

struct SendOutInstallation;
struct SendOutStation;

// "SELECT * From " + table: the whole table.
QString SelectAllSql(const QString& table);

// Staff tables in mode "C": "SELECT * From T WHERE M_DATE_UPDATE>=From AND M_DATE_UPDATE<=To1".
QString StaffChangesSql(const QString& table, const QString& from, const QString& to1);

// Time-management log of the own store: "SELECT * From T WHERE A_STORE='HQ'", in mode "C"
// "SELECT * From T WHERE A_DATE>=From AND A_DATE<=To1 AND A_STORE='HQ'".
QString TimeLogSql(const QString& table, bool changesOnly, const QString& from, const QString& to1,
                   const QString& ownStore);

// The main table of the stock-item rule: "SELECT * FROM T", or with `inRange`
// "SELECT * FROM T Where M_Update >= From and M_Update <= To1" (column M_Date_Update for exactly
// MAS_STOCK_REORD).
QString StockItemSql(const QString& table, bool inRange, const QString& from, const QString& to1);

// " M_PluLinkID In (SELECT M_PluLinkID From Mas_Stock Where M_Update >= From and M_Update <= To1)",
// with its leading blank: the stock items changed in the range.
QString ChangedItemsCondition(const QString& from, const QString& to1);

// The stock item's child tables in the order they are sent; MAS_STOCK_SUPP only with the
// supplier-link flag.
QStringList StockChildTables(bool supplierLink);

// "SELECT * From X", with `inRange` followed by " Where" + ChangedItemsCondition;
// MAS_STOCK_PURC_AMT is always whole.
QString StockChildSql(const QString& child, bool inRange, const QString& from, const QString& to1);

// "SELECT * From MAS_STOCK_PRICE" with the filter of the station's price level digit: "0" own
// level, "1" main store level, "2" both, "4" the selected list, "3" or any other character all
// levels; with `inRange` only the changed items. `mainPrice` and `ownPrice` are quoted here;
// `selectedList` is the quoted list ('ERR','NORM').
QString StockPriceSql(QChar priceLevelDigit, bool inRange, const QString& from, const QString& to1,
                      const QString& mainPrice, const QString& ownPrice, const QString& selectedList);

// "MAS_STOCK_PRICE", with digit "4" "MAS_STOCK_PRICE-" + the list.
QString StockPriceMessage(QChar priceLevelDigit, const QString& selectedList);

// `Fix_PromoIsNull`: blank promotion fields where they are null.
QStringList FixPromoIsNullStatements();

// The sales-discount tables in the order they are sent.
QStringList SalesDiscountTables();

// "SELECT * FROM Mas_SalesDisc Where M_Date_End>=E" for MAS_SALESDISC; for the others
// "Select * From T Where M_SalesDisc in (Select M_SalesDisc From Mas_SalesDisc Where M_Date_End>=E)".
QString SalesDiscountSql(const QString& table, const QString& to30);

// "SELECT * From T", with `inRange` " Where M_UPDATE >= From and M_UPDATE <= To1" after it.
QString PromotionSql(const QString& table, bool inRange, const QString& from, const QString& to1);

// The document test of a journal job: "S_Document = 'Q'", for TRFOUT
// "(S_Document = 'O' or S_Document = 'B')"; none for a code that is no journal.
std::optional<QString> JournalDocumentTest(const QString& jobCode);

// The store condition of the journal rule: "In " + the added-store list at the main store for a
// station of store type "3", "= " + the own code at a remote store, "= " + the station otherwise.
QString LedgerStoreCondition(const SendOutInstallation& installation, const SendOutStation& station);

// The WHERE clause of a journal job, with its leading blank, for example
// " where S_Store_From = 'S001' and S_Status = 'L' and S_Document = 'Q' and S_date >= '03/01/2014'
// and S_date <= '03/06/2014'". `posted`: status 'P' (else 'L'); a posted TRFOUT also takes the
// transfers into the store. None for a code that is no journal.
std::optional<QString> LedgerWhere(const QString& jobCode, const QString& storeCondition, bool posted,
                                   bool inRange, const QString& from, const QString& to1);

// "SELECT * From " + table + where.
QString LedgerSql(const QString& table, const QString& where);
// The lines of the documents `where` chooses, by the line table's key:
// "SELECT L.* From (SELECT S_ID From STK_MLedger" + where + ") H Join STK_SLEDGER L On L.S_ID = H.S_ID".
QString LedgerLinesSql(const QString& where);

// The store condition of the stock-movement rule (see the rule for its four cases).
QString MovementStoreCondition(const SendOutInstallation& installation, const SendOutStation& station,
                               bool hqMovement);

// "SELECT * From T where S_Store " + condition, with `inRange`
// " and S_Update >= From and S_Update <= To1" after it.
QString MovementSql(const QString& table, const QString& storeCondition, bool inRange, const QString& from,
                    const QString& to1);

// "SELECT * From T Where S_Store= 'S001'", with `inRange` " and S_Update >= From and S_Update <= To1".
QString StationStockSql(const QString& table, const QString& station, bool inRange, const QString& from,
                        const QString& to1);

// "SELECT * From T Where M_Store <> '0' " (trailing blank), with `inRange`
// "SELECT * From T Where M_Store <> '0' and M_Date_Change >= From and M_Date_Change <= To1".
QString StoreChangeSql(const QString& table, bool inRange, const QString& from, const QString& to1);

// One table of the sales rule.
struct SalesTable
{
    const char16_t* table; // nullptr: the job's `P_TABLE`
    const char16_t* storeColumn;
    const char16_t* closeDateColumn;
    const char16_t* switchKey; // key of section `SALES_TRANSACTION`
    bool otherStoresForType3;  // for a station of store type "3" the rows of every store but
                               // the own one; otherwise (and for any other station) the own
    bool sqlAsMessage;         // the normal record's message is the SQL text, not the table
};

inline constexpr SalesTable SalesTables[] = {
    {nullptr, u"Sales_STORE", u"Sales_CloseDate", u"POS_SALES", true, true},
    {u"POS_SALESDTL", u"Sdtl_STORE", u"Sdtl_CloseDate", u"POS_SALESDTL", false, true},
    {u"POS_PAYMENT", u"Pymt_STORE", u"Pymt_CloseDate", u"POS_PAYMENT", true, true},
    {u"POS_CLOSEINFO", u"Ci_STORE", u"Ci_CloseDate", u"POS_CLOSEINFO", true, true},
    {u"POS_PAYSUMM", u"Pysumm_STORE", u"Pysumm_CloseDate", u"POS_PAYSUMM", true, true},
    {u"POS_TRANSVOID", u"Tv_STORE", u"Tv_CloseDate", u"POS_TRANSVOID", true, false},
    {u"POS_SUBDTL", u"SD_STORE", u"Sd_CloseDate", u"POS_SUBDTL", true, false},
};

// "SELECT * From T WHERE Sales_STORE='HQ'" ("<>" with `otherStores`), with `inRange`
// " And Sales_CloseDate >= L and Sales_CloseDate <= To1" after it.
QString SalesTableSql(const QString& table, const SalesTable& columns, bool otherStores,
                      const QString& ownStore, bool inRange, const QString& lower, const QString& to1);

// The audit roll (CTRAUDIT) and activity log (POS_ACTIVITIES) of the own store, chosen by the
// upper-cased table name: "SELECT * From T WHERE AUD_Store='HQ'", with `inRange`
// " And AUD_CLOSEDATE >= L and AUD_CLOSEDATE <= To1". None for any other table.
std::optional<QString> HistorySql(const QString& table, const QString& ownStore, bool inRange,
                                  const QString& lower, const QString& to1);

// "SELECT * From T", with `inRange` " Where CB_CLOSEDATE >= From and CB_CLOSEDATE <= To1".
QString CustomerLogSql(const QString& table, bool inRange, const QString& from, const QString& to1);

// POL_STATION, POL_STATION_ADD, POL_STATION_JOB: the tables every package carries whole.
QStringList StationTablesSent();

} // namespace tarnwick
