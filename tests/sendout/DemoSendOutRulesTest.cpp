// The extraction rules run for real on copies of the small demo installations (head office HQ and
// remote store S01): which rows reach the zero databases of a station's work folder.

#include "DemoSendOut.h"

#include "registry/JobCatalog.h"
#include "registry/StationJobs.h"
#include "sendin/PackageExtractor.h"

#include <QFile>
#include <QFileInfo>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// Site codes of the demo: the head office, one of its stores, and the information-center station
// that receives sales.
const QString HQ = QStringLiteral("HQ");
const QString S01 = QStringLiteral("S01");
const QString RC1 = QStringLiteral("RC1");

// Turns a UTF-8 literal into a QString; every piece of SQL and every expected log text below is
// built through it.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The quoted job codes of `codes`, comma separated.
QString codeList(const QStringList& codes)
{
    // Each code goes through QuotedSql and the results are joined by commas, so {"STOCKX",
    // "SELPRC"} becomes the two quoted codes with a comma between them, ready for an IN list.
    QStringList quoted;
    for (const QString& code : codes)
        quoted << QuotedSql(code);
    return quoted.join(QLatin1Char(','));
}

// Deletes every job row of `station` whose P_FILE is not among `codes`, so a run does only those
// jobs for that station; other stations' rows stay, and codes without a row are not created
// (addJob does that).
void keepOnlyJobs(DemoSendOut& demo, const QString& station, const QStringList& codes)
{
    demo.execute("QDBStock", s("DELETE FROM POL_STATION_JOB WHERE P_STORE = ") + QuotedSql(station) +
                                 s(" AND P_FILE NOT IN (") + codeList(codes) + s(")"));
}

// Builds the job row from the catalog entry with JobRowFor and inserts it column by column;
// P_FILENO goes in unquoted as a number. A failed ASSERT_NE here returns from this helper only,
// and the calling test carries on.
void addJob(DemoSendOut& demo, const QString& station, const char* code, const char* mode)
{
    const CatalogJob* job = FindCatalogJob(s(code));
    ASSERT_NE(job, nullptr) << code;
    const StationJobRow row = JobRowFor(station, *job, s(mode));
    demo.execute(
        "QDBStock",
        s("INSERT INTO POL_STATION_JOB (P_STORE, P_FILE, P_TYPE, P_TABLE, P_FILENO, P_DESC, P_STATUS) "
          "VALUES (") +
            QuotedSql(row.store) + s(", ") + QuotedSql(row.file) + s(", ") + QuotedSql(row.type) + s(", ") +
            QuotedSql(row.table) + s(", ") + QString::number(row.fileNumber) + s(", ") +
            QuotedSql(row.description) + s(", ") + QuotedSql(row.status) + s(")"));
}

// Changes P_STATUS of one existing job row of `station`; the tests use "A", "I" and "C", and an
// absent row is left absent.
void setJobMode(DemoSendOut& demo, const QString& station, const char* code, const char* mode)
{
    demo.execute("QDBStock", s("UPDATE POL_STATION_JOB SET P_STATUS = ") + QuotedSql(s(mode)) +
                                 s(" WHERE P_STORE = ") + QuotedSql(station) + s(" AND P_FILE = ") +
                                 QuotedSql(s(code)));
}

// The last change of `file` in MAS_DATE_UPDATE: `daysAgo` days before the run's Date To; a negative
// number removes its row.
void setLastChange(DemoSendOut& demo, const char* file, int daysAgo)
{
    // Example with Date To D: daysAgo 0 stamps D, 3 stamps D-3 (the default Date From), 40 stamps
    // D-40. The UPDATE touches only an existing M_FILE row and never inserts one.
    if (daysAgo < 0)
        demo.execute("QDBStock", s("DELETE FROM MAS_DATE_UPDATE WHERE M_FILE = ") + QuotedSql(s(file)));
    else
        demo.execute("QDBStock", s("UPDATE MAS_DATE_UPDATE SET M_UPDATE = ") +
                                     SqlDate(demo.day().addDays(-daysAgo)) + s(" WHERE M_FILE = ") +
                                     QuotedSql(s(file)));
}

// Each name is both a key of the [SALES_TRANSACTION] section of the main ini and the sales table
// of the same name in ZeroStk.FDB.
const char* const SalesSwitches[] = {"POS_SALES",   "POS_SALESDTL",  "POS_PAYMENT", "POS_CLOSEINFO",
                                     "POS_PAYSUMM", "POS_TRANSVOID", "POS_SUBDTL"};

// ---------------------------------------------------------------------------------------------
// The remote store S01 sending to its main store.

TEST(DemoRemoteSendOutTest, sendsNoApplicationDataAndOfTheSystemJobsOnlyItsOwnTimeLog)
{
    // S01's jobs toward HQ are cut to TMSLOG, then three application jobs and three system jobs
    // are added in mode "A"; the test expects none of those six to yield a row.
    DemoSendOut demo(S01);
    keepOnlyJobs(demo, HQ, {s("TMSLOG")});
    for (const char* code : {"USERXX", "STOCKX", "BRANDX"})
        addJob(demo, HQ, code, "A");
    for (const char* code : {"REGION", "STOREX", "EMPLOY"})
        addJob(demo, HQ, code, "A");
    // A row of another store in the own time log, as a kiosk served by this store would leave.
    demo.execute("QDBStore",
                 s("INSERT INTO TMS_LOG (A_STORE, A_EMPLOYEE, A_DATE, A_SEQNO, A_SHIFT, A_BREAK_MIN, "
                   "A_HOURS, A_OVERTIME) VALUES ('S04', 'S04E01', ") +
                     SqlDate(demo.day()) + s(", 1, 'AM', 60, 8, 0)"));

    // True only when check() found the run Ready and the run came to its end.
    ASSERT_TRUE(demo.sendOut({HQ}));
    // Comparing the joined error records with "" prints every error of the run when it fails.
    EXPECT_EQ(demo.errorRecords().join(QLatin1Char('\n')).toStdString(), "");
    // The zero databases are read in the station's work folder, before any packing.
    const QString work = demo.processFolder(HQ);
    for (const char* table : {"MAS_USER", "MAS_USER_STORE", "MAS_STOCK", "MAS_STOCK_PRICE", "MAS_BRAND"})
        EXPECT_EQ(demo.zeroRows(work, "ZeroApp.FDB", s(table)), 0) << table;
    for (const char* table : {"MAS_REGION", "MAS_STORE", "MAS_EMPLOYEE"})
        EXPECT_EQ(demo.zeroRows(work, "ZeroSys.FDB", s(table)), 0) << table;

    // The time log of the last days (Difference mode), of the own store only.
    const QString range = s(" A_DATE >= ") + SqlDate(demo.defaultFrom()) + s(" AND A_DATE <= ") +
                          SqlDate(demo.day().addDays(1));
    // The range runs from Date From to the day after Date To, so the S01 rows of Date To itself
    // are inside.
    const int own =
        demo.count("QDBStore", s("SELECT COUNT(*) FROM TMS_LOG WHERE A_STORE = 'S01' AND") + range);
    // The row of S04 inserted above is dated Date To, so the total is above the own count and the
    // store filter is really checked.
    ASSERT_GT(own, 0);
    ASSERT_LT(own, demo.count("QDBStore", s("SELECT COUNT(*) FROM TMS_LOG")));
    // The zero database must hold exactly the own rows of the range, and none of another store.
    EXPECT_EQ(demo.zeroRows(work, "ZeroSys.FDB", s("TMS_LOG")), own);
    EXPECT_EQ(demo.zeroRows(work, "ZeroSys.FDB", s("TMS_LOG"), s("A_STORE <> 'S01'")), 0);
    // One normal record per table sent: its message is the table name and its description carries
    // the row count, such as "Time Management Log (5)" for five rows.
    EXPECT_EQ(demo.recordsFor(HQ, s("TMS_LOG")), QStringList{s("Time Management Log (%1)").arg(own)});
    EXPECT_TRUE(QFileInfo::exists(demo.packagePath(HQ)));
}

// A remote store's SETUPX job neither copies Setup.ini nor logs it, yet the run still writes its
// package.
TEST(DemoRemoteSendOutTest, aSetupFileJobCopiesNothing)
{
    DemoSendOut demo(S01);
    keepOnlyJobs(demo, HQ, {s("TMSLOG")});
    addJob(demo, HQ, "SETUPX", "A");
    // Setup.ini is written first, so the file the job would copy exists and its absence in the
    // work folder comes from the rule alone.
    QFile setup(demo.startFolder() + s("/Setup.ini"));
    ASSERT_TRUE(setup.open(QIODevice::WriteOnly));
    setup.write("[GENERAL]\n");
    setup.close();

    ASSERT_TRUE(demo.sendOut({HQ}));
    EXPECT_FALSE(QFileInfo::exists(demo.processFolder(HQ) + s("/Setup.ini")));
    EXPECT_TRUE(demo.recordsFor(HQ, demo.processFolder(HQ) + s("/Setup.ini")).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(demo.packagePath(HQ)));
}

// ---------------------------------------------------------------------------------------------
// The head office sending to one station, one data set at a time.

TEST(DemoHeadOfficeSendOutTest, aSetupFileJobCopiesTheFileIntoTheWorkFolder)
{
    // At the head office, SETUPX copies Setup.ini byte for byte into S01's work folder; the log
    // record has the copied path as its message.
    DemoSendOut demo(HQ);
    keepOnlyJobs(demo, S01, {s("SETUPX")});
    QFile setup(demo.startFolder() + s("/Setup.ini"));
    ASSERT_TRUE(setup.open(QIODevice::WriteOnly));
    setup.write("[GENERAL]\nSTORE=S01\n");
    setup.close();

    ASSERT_TRUE(demo.sendOut({S01}));
    EXPECT_EQ(demo.errorRecords().join(QLatin1Char('\n')).toStdString(), "");
    const QString copied = demo.processFolder(S01) + s("/Setup.ini");
    QFile file(copied);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[GENERAL]\nSTORE=S01\n"));
    EXPECT_EQ(demo.recordsFor(S01, copied), QStringList{s("Copying file Setup.ini")});
}

// REGION in All If Change: sent unless its last change lies within the date range.
struct RegionCase
{
    // Case name, also used as the test name suffix.
    const char* name;
    int updatedDaysAgo; // M_UPDATE of REGION in MAS_DATE_UPDATE, days before Date To; < 0: no row
    // Whether the whole MAS_REGION table is expected in ZeroSys.FDB.
    bool sent;
};

class DemoRegionTest : public ::testing::TestWithParam<RegionCase>
{
};

TEST_P(DemoRegionTest, sendsTheWholeTableOrNothing)
{
    // Each case starts from a fresh copy of the HQ demo, so the edits of one case never reach
    // another.
    const RegionCase& c = GetParam();
    DemoSendOut demo(HQ);
    keepOnlyJobs(demo, S01, {s("REGION")});
    setLastChange(demo, "REGION", c.updatedDaysAgo);

    ASSERT_TRUE(demo.sendOut({S01}));
    EXPECT_EQ(demo.errorRecords().join(QLatin1Char('\n')).toStdString(), "");
    // Source rows are counted in QDBStore; ASSERT_GT keeps the not-sent cases from passing on an
    // empty table, where 0 would match either way.
    const int regions = demo.count("QDBStore", s("SELECT COUNT(*) FROM MAS_REGION"));
    ASSERT_GT(regions, 0);
    // Either every region row arrives or none does; no partial table is accepted.
    EXPECT_EQ(demo.zeroRows(demo.processFolder(S01), "ZeroSys.FDB", s("MAS_REGION")), c.sent ? regions : 0);
    EXPECT_EQ(demo.recordsFor(S01, s("MAS_REGION")),
              c.sent ? QStringList{s("Region Maintenance (%1)").arg(regions)} : QStringList());
}

// Traced with Date To D and Date From D-3, both inclusive: 0 stamps D and 3 stamps D-3, both
// inside, so nothing is sent; 40 stamps D-40, before the range, so the table is sent; -1 deletes
// the row, so nothing is sent.
INSTANTIATE_TEST_SUITE_P(AllIfChange, DemoRegionTest,
                         ::testing::Values(RegionCase{"ChangedOnDateTo", 0, false},
                                           RegionCase{"ChangedOnDateFrom", 3, false},
                                           RegionCase{"ChangedBeforeDateFrom", 40, true},
                                           RegionCase{"NoChangeDate", -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// BRANDX (application data): nothing without its MAS_DATE_UPDATE row, whatever the mode.
struct BrandCase
{
    // Case name, also used as the test name suffix.
    const char* name;
    // P_STATUS written to the BRANDX job row before the run.
    const char* mode;
    int updatedDaysAgo; // < 0: no row
    bool sent;
};

class DemoBrandTest : public ::testing::TestWithParam<BrandCase>
{
};

TEST_P(DemoBrandTest, sendsTheWholeTableOrNothing)
{
    // Brands are counted in QDBData, the database behind ZeroApp.FDB.
    const BrandCase& c = GetParam();
    DemoSendOut demo(HQ);
    keepOnlyJobs(demo, S01, {s("BRANDX")});
    setJobMode(demo, S01, "BRANDX", c.mode);
    setLastChange(demo, "BRANDX", c.updatedDaysAgo);

    ASSERT_TRUE(demo.sendOut({S01}));
    EXPECT_EQ(demo.errorRecords().join(QLatin1Char('\n')).toStdString(), "");
    const int brands = demo.count("QDBData", s("SELECT COUNT(*) FROM MAS_BRAND"));
    ASSERT_GT(brands, 0);
    EXPECT_EQ(demo.zeroRows(demo.processFolder(S01), "ZeroApp.FDB", s("MAS_BRAND")), c.sent ? brands : 0);
}

// With Date From D-3: mode "A" sends without regard to the range once a row exists (400 days ago);
// mode "I" sends when the change lies inside the range (1 day ago) and not when it lies before it
// (10 days ago); without a row neither mode sends.
INSTANTIATE_TEST_SUITE_P(ChangeDates, DemoBrandTest,
                         ::testing::Values(BrandCase{"AllWithoutChangeDate", "A", -1, false},
                                           BrandCase{"AllWithOldChangeDate", "A", 400, true},
                                           BrandCase{"AllIfChangeChangedInRange", "I", 1, true},
                                           BrandCase{"AllIfChangeChangedBefore", "I", 10, false},
                                           BrandCase{"AllIfChangeWithoutChangeDate", "I", -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DemoHeadOfficeSendOutTest, usersTravelWithTheirStores)
{
    // USERXX sends MAS_USER and MAS_USER_STORE whole, and logs two records that share the
    // description "User Maintenance", each with its own table's row count.
    DemoSendOut demo(HQ);
    keepOnlyJobs(demo, S01, {s("USERXX")});
    ASSERT_TRUE(demo.sendOut({S01}));
    EXPECT_EQ(demo.errorRecords().join(QLatin1Char('\n')).toStdString(), "");

    const int users = demo.count("QDBData", s("SELECT COUNT(*) FROM MAS_USER"));
    const int userStores = demo.count("QDBData", s("SELECT COUNT(*) FROM MAS_USER_STORE"));
    ASSERT_GT(users, 0);
    ASSERT_GT(userStores, 0);
    const QString work = demo.processFolder(S01);
    EXPECT_EQ(demo.zeroRows(work, "ZeroApp.FDB", s("MAS_USER")), users);
    EXPECT_EQ(demo.zeroRows(work, "ZeroApp.FDB", s("MAS_USER_STORE")), userStores);
    EXPECT_EQ(demo.recordsFor(S01, s("MAS_USER")), QStringList{s("User Maintenance (%1)").arg(users)});
    EXPECT_EQ(demo.recordsFor(S01, s("MAS_USER_STORE")),
              QStringList{s("User Maintenance (%1)").arg(userStores)});
}

// STOCKX in Difference mode: the items changed in the range, their rows in the child tables, and
// their prices of the levels the station's price-level digit selects.
struct StockCase
{
    // Case name, also used as the test name suffix.
    const char* name;
    // Station whose jobs are cut to STOCKX and SELPRC.
    const char* station;
    // Price levels the station is expected to receive, already quoted for an IN list.
    const char* levels; // quoted, comma separated
    // Written as SUPPLIER_LINK=Y, or as an empty value, in [GENERAL] of the main ini before the
    // run.
    bool supplierLink;
};

class DemoStockItemTest : public ::testing::TestWithParam<StockCase>
{
};

TEST_P(DemoStockItemTest, sendsTheChangedItemsWithTheirRows)
{
    // STOCKX is put in mode "C", the Difference mode named above.
    const StockCase& c = GetParam();
    const QString station = s(c.station);
    DemoSendOut demo(HQ);
    keepOnlyJobs(demo, station, {s("STOCKX"), s("SELPRC")});
    setJobMode(demo, station, "STOCKX", "C");
    demo.ini().writeString(s("GENERAL"), s("SUPPLIER_LINK"), c.supplierLink ? s("Y") : QString());

    ASSERT_TRUE(demo.sendOut({station}));
    EXPECT_EQ(demo.errorRecords().join(QLatin1Char('\n')).toStdString(), "");

    // Changed items are those whose M_UPDATE lies from Date From to the day after Date To.
    const QString changed = s("M_UPDATE >= ") + SqlDate(demo.defaultFrom()) + s(" AND M_UPDATE <= ") +
                            SqlDate(demo.day().addDays(1));
    // Child rows follow their item through M_PLULINKID, so only rows of changed items count.
    const QString ofChanged =
        s("M_PLULINKID IN (SELECT M_PLULINKID FROM MAS_STOCK WHERE ") + changed + s(")");
    // Counts in the source database, optionally filtered by a WHERE clause.
    const auto source = [&](const QString& table, const QString& where) {
        return demo.count("QDBData", s("SELECT COUNT(*) FROM ") + table +
                                         (where.isEmpty() ? QString() : s(" WHERE ") + where));
    };
    const QString work = demo.processFolder(station);
    // Counts in the station's work-folder ZeroApp.FDB, optionally filtered.
    const auto sent = [&](const char* table, const QString& where = {}) {
        return demo.zeroRows(work, "ZeroApp.FDB", s(table), where);
    };

    // Items must be more than zero and fewer than all, so the date filter demonstrably drops some.
    const int items = source(s("MAS_STOCK"), changed);
    ASSERT_GT(items, 0);
    ASSERT_LT(items, source(s("MAS_STOCK"), {}));
    EXPECT_EQ(sent("MAS_STOCK"), items);
    // MAS_PURCHASE_AMOUNT and MAS_STOCK_PURC_AMT are expected whole, without the item filter.
    EXPECT_EQ(sent("MAS_PURCHASE_AMOUNT"), source(s("MAS_PURCHASE_AMOUNT"), {}));
    EXPECT_EQ(sent("MAS_STOCK_PURC_AMT"), source(s("MAS_STOCK_PURC_AMT"), {}));
    for (const char* child : {"MAS_STOCK_CS", "MAS_STOCK_HM", "MAS_STOCK_WEIGHT", "MAS_STOCK_BARCODE"})
        EXPECT_EQ(sent(child), source(s(child), ofChanged)) << child;
    // Supplier rows exist for the changed items, yet are sent only when SUPPLIER_LINK is Y.
    const int suppliers = source(s("MAS_STOCK_SUPP"), ofChanged);
    ASSERT_GT(suppliers, 0);
    EXPECT_EQ(sent("MAS_STOCK_SUPP"), c.supplierLink ? suppliers : 0);

    // Prices must be exactly those of the changed items at the listed levels, and no row at any
    // other level may arrive; for S02 only NORM and EM count.
    const QString levels = s("M_LEVEL IN (") + s(c.levels) + s(")");
    const int prices = source(s("MAS_STOCK_PRICE"), levels + s(" AND ") + ofChanged);
    ASSERT_GT(prices, 0);
    EXPECT_EQ(sent("MAS_STOCK_PRICE"), prices);
    EXPECT_EQ(sent("MAS_STOCK_PRICE", s("NOT ") + levels), 0);
}

// S01 expects NORM alone, S02 adds EM and S03 adds DEAL; the last case repeats S01 with the
// supplier link on, the only case where MAS_STOCK_SUPP rows arrive.
INSTANTIATE_TEST_SUITE_P(PriceLevels, DemoStockItemTest,
                         ::testing::Values(StockCase{"OwnLevel", "S01", "'NORM'", false},
                                           StockCase{"OwnAndMainLevel", "S02", "'NORM','EM'", false},
                                           StockCase{"SelectedLevels", "S03", "'NORM','EM','DEAL'", false},
                                           StockCase{"OwnLevelWithSupplierLink", "S01", "'NORM'", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Sales to the information-center station RC1 (store type "3").

class DemoSalesTest : public ::testing::Test
{
protected:
    // Google Test builds a new fixture for each test, so every test gets its own HQ copy with
    // RC1's jobs cut to SLSTRN.
    DemoSalesTest() : m_demo(HQ) { keepOnlyJobs(m_demo, RC1, {s("SLSTRN")}); }

    // Example with Date To D: "SALES_CLOSEDATE" gives SALES_CLOSEDATE from D-10 up to D+1.
    QString closedInRange(const char* column) const
    {
        return s(column) + s(" >= ") + SqlDate(from()) + s(" AND ") + s(column) + s(" <= ") +
               SqlDate(m_demo.day().addDays(1));
    }
    // The whole demo period, so that the other stores' sales are inside too.
    QDate from() const { return m_demo.day().addDays(-10); }

    DemoSendOut m_demo;
};

// All seven switches written false: no sales table may receive a row, and no record may begin with
// "Sales Transaction".
TEST_F(DemoSalesTest, withNoTableSwitchOnNothingIsSentNorLogged)
{
    for (const char* key : SalesSwitches)
        m_demo.ini().writeBool(s("SALES_TRANSACTION"), s(key), false);
    ASSERT_TRUE(m_demo.sendOut({RC1}, from()));
    EXPECT_EQ(m_demo.errorRecords().join(QLatin1Char('\n')).toStdString(), "");
    for (const RecordingLogService::Entry& entry : m_demo.log().entries())
        EXPECT_FALSE(entry.description.startsWith(s("Sales Transaction"))) << entry.description.toStdString();
    for (const char* table : SalesSwitches)
        EXPECT_EQ(m_demo.zeroRows(m_demo.processFolder(RC1), "ZeroStk.FDB", s(table)), 0) << table;
}

// Every store's sales but the head office's own, and the head office's own sales details.
TEST_F(DemoSalesTest, anInformationCenterGetsTheOtherStoresSalesAndTheOwnDetails)
{
    // Each table has a store filter and its complement: POS_SALESDTL keeps HQ's own rows and the
    // others keep every store but HQ, and the complement must find no row in ZeroStk.FDB.
    ASSERT_TRUE(m_demo.sendOut({RC1}, from()));
    EXPECT_EQ(m_demo.errorRecords().join(QLatin1Char('\n')).toStdString(), "");

    struct Table
    {
        const char* table;
        const char* store;
        const char* closeDate;
        bool ownStore;
    };
    const Table tables[] = {{"POS_SALES", "SALES_STORE", "SALES_CLOSEDATE", false},
                            {"POS_SALESDTL", "SDTL_STORE", "SDTL_CLOSEDATE", true},
                            {"POS_PAYMENT", "PYMT_STORE", "PYMT_CLOSEDATE", false},
                            {"POS_CLOSEINFO", "CI_STORE", "CI_CLOSEDATE", false},
                            {"POS_PAYSUMM", "PYSUMM_STORE", "PYSUMM_CLOSEDATE", false},
                            {"POS_TRANSVOID", "TV_STORE", "TV_CLOSEDATE", false},
                            {"POS_SUBDTL", "SD_STORE", "SD_CLOSEDATE", false}};
    const QString work = m_demo.processFolder(RC1);
    for (const Table& t : tables) {
        const QString own = s(t.store) + s(" = 'HQ'");
        const QString stores = t.ownStore ? own : s(t.store) + s(" <> 'HQ'");
        const QString other = t.ownStore ? s(t.store) + s(" <> 'HQ'") : own;
        const int expected = m_demo.count("QDBStock", s("SELECT COUNT(*) FROM ") + s(t.table) + s(" WHERE ") +
                                                          stores + s(" AND ") + closedInRange(t.closeDate));
        // POS_TRANSVOID and POS_SUBDTL are left out of the non-empty check; their counts must
        // still match.
        if (s(t.table) != s("POS_TRANSVOID") && s(t.table) != s("POS_SUBDTL")) {
            EXPECT_GT(expected, 0) << t.table;
        }
        EXPECT_EQ(m_demo.zeroRows(work, "ZeroStk.FDB", s(t.table)), expected) << t.table;
        EXPECT_EQ(m_demo.zeroRows(work, "ZeroStk.FDB", s(t.table), other), 0) << t.table;
    }
    // Sales of several stores, not of one.
    EXPECT_GT(m_demo.zeroRows(work, "ZeroStk.FDB", s("POS_SALES"), s("SALES_STORE = 'S01'")), 0);
    EXPECT_GT(m_demo.zeroRows(work, "ZeroStk.FDB", s("POS_SALES"), s("SALES_STORE = 'S02'")), 0);
}

// ---------------------------------------------------------------------------------------------
// The head office's send-out to all its stations, as the demo configures them.

TEST(DemoWholeSendOutTest, everyStationGetsItsPackageWithTheExpectedRows)
{
    // The demo's own job setup is kept whole here; nothing is cut or added.
    DemoSendOut demo(HQ);
    const QStringList stations = {s("RC1"), s("S01"), s("S02"), s("S03"), s("S05")};
    ASSERT_TRUE(demo.sendOut(stations));

    // Stations with both measurement jobs send MAS_MEASUREMENT_LINK twice; the second copy finds
    // the same rows and is no error. No error is expected at all.
    QStringList errors;
    // Collected like errorRecords(), so every error of the five stations is shown together.
    for (const RecordingLogService::Entry& entry : demo.log().entries()) {
        if (entry.isError())
            errors << entry.store + s(" | ") + entry.description + s(" | ") + entry.message;
    }
    EXPECT_EQ(errors.join(QLatin1Char('\n')).toStdString(), "");

    // S05 does not send out (direction "F").
    EXPECT_FALSE(QFileInfo::exists(demo.packagePath(s("S05"))));

    // Helpers counting in the source databases: stockFrom appends Date From to a statement ending
    // in ">= ".
    const auto stock = [&](const char* sql) { return demo.count("QDBStock", s(sql)); };
    // Rows closed from Date From on: nothing of the demo is dated after Date To.
    const auto stockFrom = [&](const char* sql) {
        return demo.count("QDBStock", s(sql) + SqlDate(demo.defaultFrom()));
    };
    const auto data = [&](const char* sql) { return demo.count("QDBData", s(sql)); };
    const auto system = [&](const char* sql) { return demo.count("QDBStore", s(sql)); };
    // One count serves S01, S02 and S03: even a station that sends the table twice must end with
    // each row once.
    const int measurementLinks = data("SELECT COUNT(*) FROM MAS_MEASUREMENT_LINK");
    struct Expected
    {
        const char* station;
        const char* file;
        const char* table;
        int rows;
    };
    // Zero rows are expected for CTRAUDIT at S01, STK_MLEDGER at S02 and MAS_USER at RC1.
    const QList<Expected> expected = {
        {"S01", "ZeroStk.FDB", "POL_STATION", stock("SELECT COUNT(*) FROM POL_STATION")},
        {"S01", "ZeroStk.FDB", "POL_STATION_JOB", stock("SELECT COUNT(*) FROM POL_STATION_JOB")},
        {"S01", "ZeroStk.FDB", "POL_STATION_ADD", stock("SELECT COUNT(*) FROM POL_STATION_ADD")},
        {"S01", "ZeroSys.FDB", "MAS_REGION", system("SELECT COUNT(*) FROM MAS_REGION")},
        {"S01", "ZeroSys.FDB", "MAS_STORE", system("SELECT COUNT(*) FROM MAS_STORE")},
        {"S01", "ZeroApp.FDB", "MAS_USER", data("SELECT COUNT(*) FROM MAS_USER")},
        {"S01", "ZeroApp.FDB", "MAS_MEASUREMENT_LINK", measurementLinks},
        {"S01", "ZeroHis.FDB", "CTRAUDIT", 0},
        {"S02", "ZeroApp.FDB", "MAS_BRAND", data("SELECT COUNT(*) FROM MAS_BRAND")},
        {"S02", "ZeroApp.FDB", "MAS_MEASUREMENT_LINK", measurementLinks},
        {"S02", "ZeroStk.FDB", "STK_MLEDGER", 0},
        {"S03", "ZeroApp.FDB", "MAS_MEASUREMENT_LINK", measurementLinks},
        {"S03", "ZeroStk.FDB", "POL_STATION_JOB", stock("SELECT COUNT(*) FROM POL_STATION_JOB")},
        {"RC1", "ZeroSys.FDB", "MAS_STORE", system("SELECT COUNT(*) FROM MAS_STORE")},
        {"RC1", "ZeroStk.FDB", "POS_SALESDTL",
         stockFrom("SELECT COUNT(*) FROM POS_SALESDTL WHERE SDTL_STORE = 'HQ' AND SDTL_CLOSEDATE >= ")},
        {"RC1", "ZeroStk.FDB", "POS_SALES",
         stockFrom("SELECT COUNT(*) FROM POS_SALES WHERE SALES_STORE <> 'HQ' AND SALES_CLOSEDATE >= ")},
        {"RC1", "ZeroApp.FDB", "MAS_USER", 0},
    };

    // The first four stations are RC1, S01, S02 and S03; S05 has no package. Each is unpacked into
    // its own subfolder, so the rows below are read from the packages and not from the work
    // folders.
    TempFolder unpacked;
    for (const QString& station : stations.mid(0, 4)) {
        const ExtractOutcome outcome = ExtractPackage(demo.packagePath(station), unpacked.filePath(station));
        ASSERT_EQ(outcome.status, ExtractOutcome::Status::Extracted) << outcome.error.toStdString();
    }
    for (const Expected& e : expected)
        EXPECT_EQ(demo.zeroRows(unpacked.filePath(s(e.station)), e.file, s(e.table)), e.rows)
            << e.station << " " << e.table;
}

} // namespace
