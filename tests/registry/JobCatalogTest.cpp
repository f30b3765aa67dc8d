/*
 * Pins the job catalog: each job's kind, table, file number and description, and how the catalog's
 * rows group those jobs onto pages with their modes, copy-to flags and visibility. Most tests walk
 * JobCatalog() row by row and compare what they collect against fixed lists. Adding, removing or
 * moving a job or row therefore means updating the matching list here too. Lookups by code, by
 * page and by table are checked for exact, case-sensitive matching, and a miss must give null, -1
 * or an empty list. The last tests check the page captions and which pages
 * StorePropertiesPageNames lists for each mix of installation flags.
 */
#include "registry/JobCatalog.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

// Turns a UTF-8 literal into a QString so that expected values read as plain text in the tables
// below.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

QStringList allJobCodes()
{
    // Collects the codes in catalog order, row after row; a row with no jobs adds nothing and the
    // measurement row adds two, so the count is of jobs, not rows.
    QStringList codes;
    for (const JobCatalogRow& row : JobCatalog()) {
        for (const CatalogJob& job : row.jobs)
            codes << job.code;
    }
    return codes;
}

const JobCatalogRow& rowOf(const char* code)
{
    // Looks up the row index by exact job code; -1 means no row holds the code.
    const int index = FindCatalogRowOfJob(s(code));
    EXPECT_GE(index, 0) << code;
    // A missing code is reported by the check above, and the index falls back to 0 so the caller
    // still gets a valid row and the test goes on instead of calling at(-1).
    return JobCatalog().at(index < 0 ? 0 : index);
}

} // namespace

// Every job with the values a save writes into its row.
struct JobCase
{
    // Job code as FindCatalogJob looks it up, compared case-sensitively.
    const char* code;
    // The kind as DatabaseKindText spells it, such as SYS, APP or STK.
    const char* kind;
    // Table name; for the STP jobs it is a setup file name such as Setup.ini, and for SELPRC it is
    // empty.
    const char* table;
    // File number; 0 for the STP and DAT jobs.
    int fileNumber;
    // Description text, matched exactly, including case and punctuation.
    const char* description;
};

class CatalogJobTest : public ::testing::TestWithParam<JobCase>
{
};

TEST_P(CatalogJobTest, writesTheCatalogValues)
{
    // Each case looks its job up by code and compares all four stored values; a missing code stops
    // the case at the ASSERT instead of dereferencing null.
    const JobCase& c = GetParam();
    const CatalogJob* job = FindCatalogJob(s(c.code));
    ASSERT_NE(job, nullptr) << c.code;
    EXPECT_EQ(DatabaseKindText(job->kind), s(c.kind));
    EXPECT_EQ(job->table, s(c.table));
    EXPECT_EQ(job->fileNumber, c.fileNumber);
    EXPECT_EQ(job->description, s(c.description));
}

// Fifty-nine cases, one per job; together with the count checked in holdsExactlyTheListedJobsOnce,
// they require the catalog to hold these jobs and no others.
INSTANTIATE_TEST_SUITE_P(
    Jobs, CatalogJobTest,
    ::testing::Values(JobCase{"REGION", "SYS", "MAS_REGION", 1, "Region Maintenance"},
                      JobCase{"STORET", "SYS", "MAS_STORETYPE", 1, "Store Type Maintenance"},
                      JobCase{"STOREX", "SYS", "MAS_STORE", 1, "Store Maintenance"},
                      JobCase{"TERMCL", "APP", "MAS_WSCLASS", 1, "Terminal Class Maintenance"},
                      JobCase{"USERGR", "SYS", "MAS_USERGROUP", 1, "User Group Maintenance"},
                      JobCase{"GROUPA", "SYS", "MAS_USERGROUPACCESS", 1, "User Group Access Maintenance"},
                      JobCase{"USERXX", "APP", "MAS_USER", 1, "User Maintenance"},
                      JobCase{"SHIFTX", "APP", "MAS_SHIFT", 1, "Shift Maintenance"},
                      JobCase{"PAYMEN", "APP", "MAS_PAYMENT", 1, "Payment Maintenance"},
                      JobCase{"DISCOU", "APP", "MAS_DISCOUNT", 1, "Discount Maintenance"},
                      JobCase{"PREMIU", "APP", "MAS_PREMIUM", 1, "Premium Maintenance"},
                      JobCase{"MONEYN", "APP", "MAS_MONEYNOTE", 1, "Money Note Maintenance"},
                      JobCase{"FOREIGN", "APP", "MAS_EXCHANGE", 1, "Currency Maintenance"},
                      JobCase{"SALEDC", "APP", "MAS_SALESDISC", 4, "Sales Discount"},
                      JobCase{"PAYVCH", "APP", "MAS_PAYMENT_VOUCHER", 1, "Payment Voucher"},
                      JobCase{"PRICEL", "APP", "MAS_PRICELEVEL", 1, "Price Level Maintenance"},
                      JobCase{"BRANDX", "APP", "MAS_BRAND", 1, "Brand Maintenance"},
                      JobCase{"CATEGO", "APP", "MAS_CATEGORY", 1, "Category Maintenance"},
                      JobCase{"DEPART", "APP", "MAS_DEPARTMENT", 1, "Department Maintenance"},
                      JobCase{"GROUPX", "APP", "MAS_GROUP", 1, "Group Maintenance"},
                      JobCase{"SIZEXX", "APP", "MAS_COLORSIZE", 1, "Attribute & Size Maintenance"},
                      JobCase{"MEASUR", "APP", "MAS_MEASUREMENT", 2, "Measurement Maintenance"},
                      JobCase{"MSMLNK", "APP", "MAS_MEASUREMENT_LINK", 2, "Measurement Link Maintenance"},
                      JobCase{"STOCKX", "APP", "MAS_STOCK", 3, "Stock Maintenance"},
                      JobCase{"PROMOX", "APP", "MAS_PROMOTION", 5, "Promotion"},
                      JobCase{"ORDERX", "APP", "MAS_STOCK_REORD", 3, "Stock RE-ORDER"},
                      JobCase{"CLASSX", "APP", "MAS_CLASS", 1, "Class Maintenance"},
                      JobCase{"TYPEXX", "APP", "MAS_TYPE", 1, "Type Maintenance"},
                      JobCase{"CUSTOM", "APP", "MAS_CUSTOMER", 3, "Customer Maintenance"},
                      JobCase{"QUOTAT", "STK", "STK_MLEDGER", 11, "Quotation Journal"},
                      JobCase{"SALESO", "STK", "STK_MLEDGER", 11, "Sales Order Journal"},
                      JobCase{"DELIVE", "STK", "STK_MLEDGER", 11, "Delivery Order Journal"},
                      JobCase{"SUPPLI", "APP", "MAS_SUPPLIER", 3, "Supplier Maintenance"},
                      JobCase{"PURCHA", "STK", "STK_MLEDGER", 11, "Purchase Order Journal"},
                      JobCase{"RECEIV", "STK", "STK_MLEDGER", 11, "Stock Receiving Journal"},
                      JobCase{"RETURN", "STK", "STK_MLEDGER", 11, "Return Outwards Journal"},
                      JobCase{"ADJUST", "STK", "STK_MLEDGER", 11, "Stock Adjustment Journal"},
                      JobCase{"TRFOUT", "STK", "STK_MLEDGER", 11, "Transfer/BILLING Journal"},
                      JobCase{"PRODUC", "STK", "STK_MLEDGER", 11, "Stock Production Journal"},
                      JobCase{"STOCKT", "STK", "STK_MLEDGER", 11, "Stock Take Journal"},
                      JobCase{"MYMOVE", "STK", "STK_MOVEMENT", 12, "Stock Movement"},
                      JobCase{"LMMOVE", "STK", "STK_MOVEMENT_LMTH", 12, "Last Month Stock Movement"},
                      JobCase{"LYMOVE", "STK", "STK_MOVEMENT_LYR", 12, "Last Year Stock Movement"},
                      JobCase{"SUPPIF", "STK", "STK_STOCK_SUPP", 13, "Supplier's Stock Information"},
                      JobCase{"PERIOD", "STK", "STK_PERIOD_CLOSE", 13, "PERIOD Close Information"},
                      JobCase{"SLSTRN", "POS", "POS_SALES", 21, "Sales Transaction"},
                      JobCase{"AUDROL", "HIS", "CTRAUDIT", 31, "Electronic Audit Roll"},
                      JobCase{"CUSLOG", "CUS", "SAL_CUSTOMER_LOG", 41, "Customer Sales Log"},
                      JobCase{"ACTLOG", "HIS", "POS_ACTIVITIES", 31, "Pos Activities Log"},
                      JobCase{"TMSLOG", "SYS", "TMS_LOG", 33, "Time Management Log"},
                      JobCase{"SETUPX", "STP", "Setup.ini", 0, "General Setup"},
                      JobCase{"BARCOD", "STP", "Barcode.ini", 0, "Barcode Setup"},
                      JobCase{"SCALEX", "STP", "Scale.ini", 0, "Scale Setup"},
                      JobCase{"SELPRC", "DAT", "", 0, "Selected Price Level - Store"},
                      JobCase{"EMPCLS", "SYS", "MAS_EMPLOYEE_CLASS", 4, "Employee Class"},
                      JobCase{"EMPGRP", "SYS", "MAS_EMPLOYEE_GROUP", 4, "Employee Group"},
                      JobCase{"EMPLOY", "SYS", "MAS_EMPLOYEE", 4, "Employee"},
                      JobCase{"HOLIDY", "SYS", "MAS_HOLIDAY", 4, "Holiday Setup"},
                      JobCase{"LEAVEX", "SYS", "MAS_LEAVE_REASON", 4, "Leave Reason"}));

TEST(JobCatalogTest, holdsExactlyTheListedJobsOnce)
{
    const QStringList codes = allJobCodes();
    // Fifty-nine, matching the cases of CatalogJobTest; MEASUR and MSMLNK share one row but count
    // as two codes.
    EXPECT_EQ(codes.size(), 59);
    // Building a set drops duplicates, so a set smaller than the list means some code is listed
    // twice.
    EXPECT_EQ(QSet<QString>(codes.begin(), codes.end()).size(), codes.size()) << "a job code appears twice";
}

TEST(JobCatalogTest, jobCodesAreSixCapitalsExceptForeign)
{
    const QRegularExpression sixCapitals(QStringLiteral("^[A-Z]{6}$"));
    for (const QString& code : allJobCodes()) {
        // FOREIGN has seven letters and is the only code exempt from the pattern.
        if (code == QStringLiteral("FOREIGN"))
            continue;
        EXPECT_TRUE(sixCapitals.match(code).hasMatch()) << code.toStdString();
    }
    // Makes sure the exemption refers to a code that really exists.
    EXPECT_NE(FindCatalogJob(QStringLiteral("FOREIGN")), nullptr);
}

TEST(JobCatalogTest, lookupsAreExactAndMissWithoutFailing)
{
    // Lookup is case-sensitive: region does not find REGION.
    EXPECT_EQ(FindCatalogJob(QStringLiteral("region")), nullptr);
    // An empty code and an unknown code give null and -1 rather than failing.
    EXPECT_EQ(FindCatalogJob(QString()), nullptr);
    EXPECT_EQ(FindCatalogRowOfJob(QStringLiteral("NOSUCH")), -1);
}

// Both runs send and apply exactly these companions; each names a table of the application
// database, which the job's own table is too.
TEST(JobCatalogTest, companionsAreApplicationTablesLookedUpByTableAndFileNumber)
{
    // The schema file is read from the source tree, whose path comes in as a string-literal macro
    // joined to the relative path.
    QFile schema(s(TARNWICK_SOURCE_DIR "/schema/posapp.sql"));
    ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(schema.readAll());
    const auto hasTable = [&text](const QString& table) {
        // A table counts as present only when the exact text CREATE TABLE, its name, a space and
        // an opening parenthesis appear, so spacing and case must match the schema file.
        return text.contains(QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" ("));
    };

    QMap<QString, QStringList> withCompanions;
    for (const JobCatalogRow& row : JobCatalog()) {
        for (const CatalogJob& job : row.jobs) {
            // Jobs without companions are skipped, and their tables need not appear in this
            // schema.
            if (job.companions.isEmpty())
                continue;
            withCompanions[job.code] = job.companions;
            EXPECT_TRUE(hasTable(job.table)) << job.table.toStdString();
            for (const QString& companion : job.companions)
                EXPECT_TRUE(hasTable(companion)) << companion.toStdString();
            // Both lookups, by table with file number and by job code, must return the catalog's
            // list in the same order.
            EXPECT_EQ(CompanionTables(job.table, job.fileNumber), job.companions);
            EXPECT_EQ(CompanionTablesOfJob(job.code), job.companions);
        }
    }
    // QMap keeps its keys sorted, so this list is alphabetical rather than in catalog order.
    EXPECT_EQ(withCompanions.keys(), (QStringList{s("DISCOU"), s("MEASUR"), s("PAYMEN"), s("PROMOX"),
                                                  s("SALEDC"), s("USERXX")}));
    // The order of the companion list is part of what is checked.
    EXPECT_EQ(withCompanions.value(s("SALEDC")),
              (QStringList{s("MAS_SALESDISC_GROUP"), s("MAS_SALESDISC_ITEM"), s("MAS_SALESDISC_PRICELEVEL"),
                           s("MAS_SALESDISC_STORE")}));

    // The lookup is exact: another file number, a lower-cased name or a job without companions
    // finds none.
    EXPECT_TRUE(CompanionTables(s("MAS_USER"), 2).isEmpty());
    EXPECT_TRUE(CompanionTables(s("mas_user"), 1).isEmpty());
    // MSMLNK shares the measurement row with MEASUR, but its own table has no companions.
    EXPECT_TRUE(CompanionTables(s("MAS_MEASUREMENT_LINK"), 2).isEmpty());
    EXPECT_TRUE(CompanionTablesOfJob(s("NOSUCH")).isEmpty());
}

// The routine of a job is chosen by its kind and file number; the send-in lists the catalog's
// jobs for each pair, which the catalog must agree with.
TEST(JobCatalogTest, kindAndFileNumberGroupTheJobsAsTheImportRulesExpect)
{
    // Keys are the kind text, a space and the file number, for example SYS 1; each value lists the
    // codes of that pair.
    const QMap<QString, QStringList> expected{
        {s("SYS 1"), {s("REGION"), s("STORET"), s("STOREX"), s("USERGR"), s("GROUPA")}},
        {s("SYS 4"), {s("EMPCLS"), s("EMPGRP"), s("EMPLOY"), s("HOLIDY"), s("LEAVEX")}},
        {s("SYS 33"), {s("TMSLOG")}},
        {s("APP 1"),
         {s("TERMCL"), s("USERXX"), s("SHIFTX"), s("PAYMEN"), s("PAYVCH"), s("DISCOU"), s("PREMIU"),
          s("MONEYN"), s("FOREIGN"), s("PRICEL"), s("BRANDX"), s("CATEGO"), s("DEPART"), s("GROUPX"),
          s("SIZEXX"), s("CLASSX"), s("TYPEXX")}},
        {s("APP 2"), {s("MEASUR"), s("MSMLNK")}},
        {s("APP 3"), {s("STOCKX"), s("ORDERX"), s("CUSTOM"), s("SUPPLI")}},
        {s("APP 4"), {s("SALEDC")}},
        {s("APP 5"), {s("PROMOX")}},
        {s("STK 11"),
         {s("QUOTAT"), s("SALESO"), s("DELIVE"), s("PURCHA"), s("RECEIV"), s("ADJUST"), s("RETURN"),
          s("TRFOUT"), s("PRODUC"), s("STOCKT")}},
        {s("STK 12"), {s("MYMOVE"), s("LMMOVE"), s("LYMOVE")}},
        {s("STK 13"), {s("SUPPIF"), s("PERIOD")}},
        {s("POS 21"), {s("SLSTRN")}},
        {s("HIS 31"), {s("AUDROL"), s("ACTLOG")}},
        {s("CUS 41"), {s("CUSLOG")}},
        {s("STP 0"), {s("SETUPX"), s("BARCOD"), s("SCALEX")}},
        {s("DAT 0"), {s("SELPRC")}}};

    QMap<QString, QStringList> actual;
    for (const JobCatalogRow& row : JobCatalog()) {
        // Builds the same key for each job, so the APP jobs with file number 2 collect MEASUR and
        // MSMLNK under APP 2.
        for (const CatalogJob& job : row.jobs)
            actual[DatabaseKindText(job.kind) + QLatin1Char(' ') + QString::number(job.fileNumber)]
                << job.code;
    }
    // Both sides are sorted per key, so only membership counts, not the order of codes within a
    // group.
    for (auto it = actual.begin(); it != actual.end(); ++it)
        it->sort();
    QMap<QString, QStringList> sortedExpected = expected;
    for (auto it = sortedExpected.begin(); it != sortedExpected.end(); ++it)
        it->sort();
    // A job moved to another kind or file number lands under another key and fails here.
    EXPECT_EQ(actual, sortedExpected);
}

TEST(JobCatalogTest, everyRowOffersOneOfTheFourModeSets)
{
    // The four sets a row may offer; the test compares whole sets, not single modes.
    const QList<ModeSet> allowed{ModeSet::allAndAllIfChange(), ModeSet::differenceAndAll(),
                                 ModeSet::allOnly(), ModeSet::noneOnly()};
    for (const JobCatalogRow& row : JobCatalog()) {
        EXPECT_TRUE(allowed.contains(row.modes)) << row.caption.toStdString();
        // None is offered by every row, whatever else it offers.
        EXPECT_TRUE(row.modes.offers(TransferMode::None));
        // Only the selected price-level row offers nothing besides None.
        EXPECT_EQ(row.modes == ModeSet::noneOnly(), row.holdsPriceLevelList()) << row.caption.toStdString();
    }
}

struct ModesCase
{
    // The letters a row offers, joined with commas; empty for SELPRC, the row whose set is
    // noneOnly.
    const char* letters;
    // First job code of each row expected to offer exactly these letters.
    std::vector<const char*> codes;
};

class CatalogModesTest : public ::testing::TestWithParam<ModesCase>
{
};

TEST_P(CatalogModesTest, rowsOfferTheirLetters)
{
    const ModesCase& c = GetParam();
    // Each row is named by its first job code; rows with no jobs are skipped, so the two POS
    // Maintenance rows without jobs appear in no case.
    QStringList withLetters;
    for (const JobCatalogRow& row : JobCatalog()) {
        // The row's letters joined with commas must equal the case's text exactly, order included,
        // so C,A and A,C differ.
        if (!row.jobs.isEmpty() && row.modes.letters().join(QLatin1Char(',')) == s(c.letters))
            withLetters << row.jobs.first().code;
    }
    QStringList expected;
    for (const char* code : c.codes)
        expected << s(code);
    withLetters.sort();
    expected.sort();
    EXPECT_EQ(withLetters, expected);
}

// The cases cover 23, 30, 4 and 1 rows, 58 in all: one fewer than the 59 jobs, because MSMLNK
// shares the row named by MEASUR.
INSTANTIATE_TEST_SUITE_P(
    Modes, CatalogModesTest,
    ::testing::Values(
        ModesCase{"A,I", {"REGION", "STORET", "STOREX", "TERMCL", "USERGR",  "GROUPA", "USERXX", "SHIFTX",
                          "PAYMEN", "DISCOU", "PREMIU", "MONEYN", "FOREIGN", "PAYVCH", "PRICEL", "BRANDX",
                          "CATEGO", "DEPART", "GROUPX", "SIZEXX", "MEASUR",  "CLASSX", "TYPEXX"}},
        ModesCase{"C,A", {"SALEDC", "STOCKX", "PROMOX", "ORDERX", "CUSTOM", "QUOTAT", "SALESO", "DELIVE",
                          "SUPPLI", "PURCHA", "RECEIV", "RETURN", "ADJUST", "TRFOUT", "PRODUC", "STOCKT",
                          "MYMOVE", "LMMOVE", "LYMOVE", "SUPPIF", "SLSTRN", "AUDROL", "CUSLOG", "ACTLOG",
                          "TMSLOG", "EMPCLS", "EMPGRP", "EMPLOY", "HOLIDY", "LEAVEX"}},
        ModesCase{"A", {"PERIOD", "SETUPX", "BARCOD", "SCALEX"}}, ModesCase{"", {"SELPRC"}}));

TEST(JobCatalogTest, measurementRowWritesTwoJobsAndReadsTheFirst)
{
    // rowOf reports a missing code itself and still returns a row, so the checks below run either
    // way.
    const JobCatalogRow& row = rowOf("MEASUR");
    EXPECT_EQ(row.caption, s("7. Measurement"));
    EXPECT_EQ(row.page, JobPage::DataEntry);
    ASSERT_EQ(row.jobs.size(), 2);
    EXPECT_EQ(row.jobs.at(0).code, s("MEASUR"));
    EXPECT_EQ(row.jobs.at(1).code, s("MSMLNK"));
    // Both codes map to the same row index, which is how one row stands for two jobs.
    EXPECT_EQ(FindCatalogRowOfJob(s("MSMLNK")), FindCatalogRowOfJob(s("MEASUR")));
    // Every other row stands for at most one job.
    for (const JobCatalogRow& other : JobCatalog()) {
        // Compared by address, since the loop visits the same row objects that JobCatalog()
        // returns.
        if (&other != &row) {
            EXPECT_LE(other.jobs.size(), 1) << other.caption.toStdString();
        }
    }
}

TEST(JobCatalogTest, onlyTheOtherSetupFileRowsAreHidden)
{
    QStringList hidden;
    for (const JobCatalogRow& row : JobCatalog()) {
        if (!row.shown) {
            hidden << row.caption;
            EXPECT_EQ(row.page, JobPage::OtherSetup);
            ASSERT_EQ(row.jobs.size(), 1);
            EXPECT_EQ(row.jobs.first().kind, DatabaseKind::Stp);
            // mid(3) drops the number, dot and space: 1. Setup.ini gives Setup.ini, which only
            // works for a one-digit row number.
            EXPECT_EQ(row.jobs.first().table, row.caption.mid(3)); // the setup file the row names
            EXPECT_FALSE(row.hasCopyTo);
        }
    }
    // The list is built in catalog order, which is why it needs no sort.
    EXPECT_EQ(hidden, (QStringList{s("1. Setup.ini"), s("2. Barcode.ini"), s("3. Scale.ini")}));
}

TEST(JobCatalogTest, selectedPriceLevelRowIsTheFourthOtherSetupRow)
{
    // Indices into JobCatalog() of the rows on that page, in catalog order.
    const QList<int> rows = JobCatalogRowsOfPage(JobPage::OtherSetup);
    ASSERT_EQ(rows.size(), 4);
    const JobCatalogRow& row = JobCatalog().at(rows.at(3));
    EXPECT_EQ(row.caption, s("4. Selected Price Level"));
    EXPECT_TRUE(row.holdsPriceLevelList());
    EXPECT_TRUE(row.shown);
    EXPECT_TRUE(row.hasCopyTo);
    ASSERT_EQ(row.jobs.size(), 1);
    // The row's only job must be the code that the constant names.
    EXPECT_EQ(row.jobs.first().code, SelectedPriceLevelJobCode);
    EXPECT_EQ(SelectedPriceLevelJobStatus, s("-"));
    EXPECT_EQ(SelectedPriceLevelHint, s("NORM,EM,DEAL,CUSTOMER"));
    EXPECT_EQ(SelectedPriceLevelMaxLength, 40);
    // Counts across the whole catalog, so a second price-level row would fail even on another
    // page.
    int priceLevelRows = 0;
    for (const JobCatalogRow& any : JobCatalog())
        priceLevelRows += any.holdsPriceLevelList() ? 1 : 0;
    EXPECT_EQ(priceLevelRows, 1);
}

TEST(JobCatalogTest, posMaintenanceShowsTwoRowsBoundToNoJob)
{
    QStringList unbound;
    for (const JobCatalogRow& row : JobCatalog()) {
        // A row with no jobs; such rows must offer the allOnly set, lack copy-to and be shown.
        if (row.jobs.isEmpty()) {
            unbound << row.caption;
            EXPECT_EQ(row.page, JobPage::PosMaintenance);
            EXPECT_EQ(row.modes, ModeSet::allOnly());
            EXPECT_FALSE(row.hasCopyTo);
            EXPECT_TRUE(row.shown);
        }
    }
    // Exactly two such rows, both on POS Maintenance, in catalog order.
    EXPECT_EQ(unbound, (QStringList{s("8. Sales Type"), s("9. POS Reason")}));
}

TEST(JobCatalogTest, rowsWithoutPlusAreTheListedOnes)
{
    QStringList withoutPlus;
    for (const JobCatalogRow& row : JobCatalog()) {
        // Rows without jobs are left out, since they have no code to list.
        if (!row.hasCopyTo && !row.jobs.isEmpty())
            withoutPlus << row.jobs.first().code;
    }
    withoutPlus.sort();
    QStringList expected{s("SALEDC"), s("PROMOX"), s("PERIOD"), s("SETUPX"), s("BARCOD"), s("SCALEX")};
    // Besides the six named codes, every row of the POS Sales and Staff Management pages must lack
    // copy-to; each is taken by its first job code.
    for (JobPage page : {JobPage::PosSales, JobPage::StaffManagement}) {
        for (int index : JobCatalogRowsOfPage(page))
            expected << JobCatalog().at(index).jobs.first().code;
    }
    expected.sort();
    EXPECT_EQ(withoutPlus, expected);
}

TEST(JobCatalogTest, stockApRowsFourAndFiveAreReturnAndAdjust)
{
    const QList<int> rows = JobCatalogRowsOfPage(JobPage::StockAp);
    // Positions count from zero, so entries 3 and 4 are the rows captioned with the numbers 4 and
    // 5.
    ASSERT_GE(rows.size(), 5);
    EXPECT_EQ(JobCatalog().at(rows.at(3)).caption, s("4. Supplier Stock Return"));
    EXPECT_EQ(JobCatalog().at(rows.at(3)).jobs.first().code, s("RETURN"));
    EXPECT_EQ(JobCatalog().at(rows.at(4)).caption, s("5. Stock Change"));
    EXPECT_EQ(JobCatalog().at(rows.at(4)).jobs.first().code, s("ADJUST"));
}

TEST(JobCatalogTest, pagesComeInCatalogOrderAndNumberTheirRows)
{
    int lastPage = -1;
    // The page enum value must never drop while walking the catalog, so each page's rows form one
    // unbroken run.
    for (const JobCatalogRow& row : JobCatalog()) {
        EXPECT_GE(static_cast<int>(row.page), lastPage)
            << "pages interleave at " << row.caption.toStdString();
        lastPage = static_cast<int>(row.page);
    }
    // A caption starts with digits, a dot, a space and a non-space, such as 4. Supplier Stock
    // Return.
    const QRegularExpression numbered(QStringLiteral("^(\\d+)\\. \\S"));
    for (JobPage page : AllJobPages) {
        const QList<int> rows = JobCatalogRowsOfPage(page);
        // Every page in AllJobPages must hold at least one row.
        EXPECT_FALSE(rows.isEmpty()) << JobPageCaption(page).toStdString();
        for (int position = 0; position < rows.size(); ++position) {
            const QString caption = JobCatalog().at(rows.at(position)).caption;
            const QRegularExpressionMatch match = numbered.match(caption);
            ASSERT_TRUE(match.hasMatch()) << caption.toStdString();
            // Numbers run from 1 without gaps within a page, so the third row of a page must begin
            // with 3 and a dot.
            EXPECT_EQ(match.captured(1).toInt(), position + 1) << caption.toStdString();
        }
    }
}

TEST(JobCatalogTest, pageCaptionsReadBack)
{
    // Order of AllJobPages; Other Setup comes before Staff Management here.
    const QStringList expected{s("Store Setup"), s("Security Setup"),   s("POS Maintenance"),
                               s("Data Entry"),  s("Customer Profile"), s("Stock AR"),
                               s("Stock AP"),    s("Stock Movement"),   s("POS Sales"),
                               s("Other Setup"), s("Staff Management")};
    QStringList captions;
    for (JobPage page : AllJobPages) {
        captions << JobPageCaption(page);
        // Going from page to caption and back must give the same page.
        EXPECT_EQ(JobPageFromCaption(JobPageCaption(page)), page);
    }
    EXPECT_EQ(captions, expected);
    // The General caption names no job page.
    EXPECT_EQ(JobPageFromCaption(GeneralPageCaption()), std::nullopt);
    // Caption matching is case-sensitive.
    EXPECT_EQ(JobPageFromCaption(s("store setup")), std::nullopt);
}

struct PageListCase
{
    // Main-store flag; Y in either case gives the full page list when the information-center flag
    // is N.
    const char* mainStore;
    // Information-center flag; on a main store, any value other than exactly N cuts the list to
    // General.
    const char* informationCenter;
    // Stock-post flag; Y in either case adds Stock Movement when the store is not a main store.
    const char* stockPost;
    // Expected page names joined with a vertical bar.
    const char* pages;
};

class PropertiesPagesTest : public ::testing::TestWithParam<PageListCase>
{
};

TEST_P(PropertiesPagesTest, listsThePagesOfTheInstallation)
{
    const PageListCase& c = GetParam();
    EXPECT_EQ(StorePropertiesPageNames(s(c.mainStore), s(c.informationCenter), s(c.stockPost))
                  .join(QLatin1Char('|')),
              s(c.pages));
}

// A main-store flag of Y or y with information center N gives all twelve pages, and with any other
// information-center value only General. Otherwise the list is General, Stock AR, Stock AP and POS
// Sales, with Stock Movement added when the stock-post flag is Y or y, as in the second and third
// cases.
INSTANTIATE_TEST_SUITE_P(
    Installations, PropertiesPagesTest,
    ::testing::Values(
        PageListCase{"N", "N", "N", "General|Stock AR|Stock AP|POS Sales"},
        PageListCase{"", "Y", "y", "General|Stock AR|Stock AP|Stock Movement|POS Sales"},
        PageListCase{"N", "N", "Y", "General|Stock AR|Stock AP|Stock Movement|POS Sales"},
        PageListCase{"Y", "Y", "N", "General"},
        PageListCase{"y", "", "N", "General"}, // anything but "N" counts as an information center here
        PageListCase{
            "Y", "N", "N",
            "General|Store Setup|Security Setup|POS Maintenance|Data Entry|Customer Profile|Stock AR|"
            "Stock AP|Stock Movement|POS Sales|Staff Management|Other Setup"},
        PageListCase{
            "y", "N", "", // the main-store flag is compared upper-cased
            "General|Store Setup|Security Setup|POS Maintenance|Data Entry|Customer Profile|Stock AR|"
            "Stock AP|Stock Movement|POS Sales|Staff Management|Other Setup"}));

TEST(PropertiesPagesTest, everyListedPageIsGeneralOrAJobPage)
{
    // Every name other than General must map back to a job page.
    for (const QString& page : StorePropertiesPageNames(s("Y"), s("N"), s("Y"))) {
        if (page != GeneralPageCaption()) {
            EXPECT_TRUE(JobPageFromCaption(page).has_value()) << page.toStdString();
        }
    }
    // The full list holds every job page once: twelve pages with General.
    EXPECT_EQ(StorePropertiesPageNames(s("Y"), s("N"), s("Y")).size(), 12);
}
