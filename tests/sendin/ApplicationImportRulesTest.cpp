/*
 * Tests the application-database import rules: each test seeds the local QDBData database and the
 * package's ZeroApp database, runs one rule on a context built by the fixture for a catalog job
 * and mode, then compares the local rows and the log records. Users, brands, measurements and a
 * table that fails to open cover the single rules. The parameterized CompanionTablesTest runs the
 * sales discount and promotion rules over a main table and four companion tables. It checks that
 * mode A replaces only the tables the package has rows for, while other modes merge. A test that
 * runs a rule twice clears m_log in between, because records() reads every entry logged so far.
 */
#include "ImportRuleFixture.h"

#include "sendin/SendInSettings.h"
#include "sendin/SystemAppImportRules.h"

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// Connection name of the local application database, passed to local() and localRows().
const QString App = QStringLiteral("QDBData");
// Name of the package's zero database that the fixture's m_fromApp connection is pointed at, so
// rows written here are what the rules read as the package.
const QString ZeroApp = QStringLiteral("ZeroApp");

// Empty subclass so that the TEST_F cases below get their own suite name on top of the shared
// fixture.
class ApplicationImportRulesTest : public ImportRuleTest
{
};

TEST_F(ApplicationImportRulesTest, aUserJobAlsoAppliesTheUsersStores)
{
    // Local user OLD and its store link exist before the import, so the assertions can show that
    // mode A drops them rather than keeping them beside the package rows.
    local(App, QStringLiteral("INSERT INTO MAS_USER (M_CODE, M_DESC) VALUES ('OLD', 'Old user')"));
    local(App, QStringLiteral("INSERT INTO MAS_USER_STORE (M_USER, M_STORE) VALUES ('OLD', 'K01')"));
    package().execute(ZeroApp, QStringLiteral("INSERT INTO MAS_USER (M_CODE, M_DESC) VALUES ('U1', 'Una')"));
    package().execute(ZeroApp,
                      QStringLiteral("INSERT INTO MAS_USER_STORE (M_USER, M_STORE) VALUES ('U1', 'K01')"));
    package().execute(ZeroApp,
                      QStringLiteral("INSERT INTO MAS_USER_STORE (M_USER, M_STORE) VALUES ('U1', 'K02')"));
    // USERXX in mode A copies both the user table and its store table, which is why there are two
    // records.
    ProcessIn_APP_1(context(QStringLiteral("USERXX"), QStringLiteral("A")));

    EXPECT_EQ(localRows(App, QStringLiteral("SELECT M_CODE FROM MAS_USER")),
              QStringList{QStringLiteral("U1")});
    EXPECT_EQ(localRows(App, QStringLiteral("SELECT M_USER, M_STORE FROM MAS_USER_STORE ORDER BY 2")),
              (QStringList{QStringLiteral("U1|K01"), QStringLiteral("U1|K02")}));
    // One record per table, with the row count copied in brackets: 1 user row and 2 store rows,
    // and an empty message.
    EXPECT_EQ(records(), (QStringList{QStringLiteral("N|User Maintenance (1)|"),
                                      QStringLiteral("N|User Maintenance (2)|")}));
}

TEST_F(ApplicationImportRulesTest, aBrandJobAppliesTheBrandTableOnly)
{
    package().execute(ZeroApp,
                      QStringLiteral("INSERT INTO MAS_BRAND (M_CODE, M_DESC) VALUES ('B1', 'Brand')"));
    // Nothing is seeded locally here, so the package's single brand row is the only one expected
    // afterwards.
    ProcessIn_APP_1(context(QStringLiteral("BRANDX"), QStringLiteral("I")));
    EXPECT_EQ(localRows(App, QStringLiteral("SELECT M_CODE FROM MAS_BRAND")),
              QStringList{QStringLiteral("B1")});
    EXPECT_EQ(records(), QStringList{QStringLiteral("N|Brand Maintenance (1)|")});
}

TEST_F(ApplicationImportRulesTest, aFailedApplicationCopyCarriesTheErrorTextAlone)
{
    // KEEP is seeded before the constraint is added, so it is a valid row that must survive the
    // failed copy.
    local(App, QStringLiteral("INSERT INTO MAS_BRAND (M_CODE, M_DESC) VALUES ('KEEP', 'Kept')"));
    // The check constraint makes the package's 'bad' row fail to insert locally, forcing the
    // rule's error path.
    local(App, QStringLiteral("ALTER TABLE MAS_BRAND ADD CONSTRAINT CK_BRAND CHECK (M_DESC <> 'bad')"));
    package().execute(ZeroApp, QStringLiteral("INSERT INTO MAS_BRAND (M_CODE, M_DESC) VALUES ('B1', 'bad')"));
    // After the failure the local table still holds only KEEP, so the package row is not left
    // behind in the local table.
    ProcessIn_APP_1(context(QStringLiteral("BRANDX"), QStringLiteral("I")));
    EXPECT_EQ(localRows(App, QStringLiteral("SELECT M_CODE FROM MAS_BRAND")),
              QStringList{QStringLiteral("KEEP")});
    // Only the second record is checked, and it is the error; the first record is not asserted on.
    const QStringList lines = records();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("E|Brand Maintenance (1)|")))
        << lines.at(1).toStdString();
    // Unlike the open failure in aLocalTableThatDoesNotOpenIsRecorded, a failed copy carries the
    // database error text without the "[DataIn]" prefix.
    EXPECT_FALSE(lines.at(1).contains(QStringLiteral("[DataIn]"))) << lines.at(1).toStdString();
}

// MEASUR copies the measurement table and its link table, while MSMLNK copies only the link table.
TEST_F(ApplicationImportRulesTest, measurementsBringTheirLinks)
{
    package().execute(ZeroApp,
                      QStringLiteral("INSERT INTO MAS_MEASUREMENT (M_CODE, M_DESC) VALUES ('BOX', 'Box')"));
    package().execute(
        ZeroApp, QStringLiteral("INSERT INTO MAS_MEASUREMENT_LINK (M_CODE, M_LINK) VALUES ('BOX', 'PCS')"));
    // Two records, one per table, each with 1 row: BOX in the measurement table and BOX|PCS in the
    // link table.
    ProcessIn_APP_2(context(QStringLiteral("MEASUR"), QStringLiteral("A")));
    EXPECT_EQ(records(), (QStringList{QStringLiteral("N|Measurement Maintenance (1)|"),
                                      QStringLiteral("N|Measurement Maintenance (1)|")}));
    EXPECT_EQ(localRows(App, QStringLiteral("SELECT M_CODE, M_LINK FROM MAS_MEASUREMENT_LINK")),
              QStringList{QStringLiteral("BOX|PCS")});

    // Clears the records of the first run so that records() holds only the MSMLNK run.
    m_log = {};
    // Runs on the local link row left by the first run, still in mode A.
    ProcessIn_APP_2(context(QStringLiteral("MSMLNK"), QStringLiteral("A")));
    EXPECT_EQ(records(), QStringList{QStringLiteral("N|Measurement Link Maintenance (1)|")});
}

TEST_F(ApplicationImportRulesTest, aLocalTableThatDoesNotOpenIsRecorded)
{
    // Dropping the table makes its open fail inside the rule.
    local(App, QStringLiteral("DROP TABLE MAS_PREMIUM"));
    ProcessIn_APP_1(context(QStringLiteral("PREMIU"), QStringLiteral("A")));
    const QStringList lines = records();
    ASSERT_EQ(lines.size(), 1);
    // The error's description names the table and the failing step ("MAS_PREMIUM.Open()") instead
    // of the job description, and the message starts with "[DataIn]".
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("E|MAS_PREMIUM.Open()|[DataIn]")))
        << lines.at(0).toStdString();
}

// Sales discounts and promotions: five tables each, replaced in mode A when the package has rows.
struct CompanionCase
{
    // Catalog job code passed to context(), which takes the job description from the catalog.
    const char* job;
    // Main table name, used with mainKey to seed one row on each side.
    const char* mainTable;
    // Key column shared by the main table and its companions.
    const char* mainKey;
    // Four companion tables in the order their records are logged; the tests use entry 0 and the
    // store table at entry 3.
    QStringList companions;
    // Rule function run on the built context.
    ImportRule rule;
};

// Parameterized over CompanionCase so that both jobs run the same assertions.
class CompanionTablesTest : public ImportRuleTest, public ::testing::WithParamInterface<CompanionCase>
{
protected:
    // The five table names in record order: the main table first, then the companions.
    QStringList tables() const
    {
        QStringList all{QString::fromUtf8(GetParam().mainTable)};
        return all << GetParam().companions;
    }
    // Seeds LOCAL in the main table and SENT in the package, then two local store rows (K01, K02)
    // and one package store row (SENT, K01), and runs the rule in the given mode.
    void run(const QString& mode)
    {
        const CompanionCase& c = GetParam();
        const QString key = QString::fromUtf8(c.mainKey);
        local(
            App,
            QStringLiteral("INSERT INTO %1 (%2) VALUES ('LOCAL')").arg(QString::fromUtf8(c.mainTable), key));
        package().execute(
            ZeroApp,
            QStringLiteral("INSERT INTO %1 (%2) VALUES ('SENT')").arg(QString::fromUtf8(c.mainTable), key));
        // The first companion has local rows and none in the package, the second has both.
        local(App, QStringLiteral("INSERT INTO %1 (%2, M_STORE) VALUES ('LOCAL', 'K01')")
                       .arg(c.companions.at(3), key));
        local(App, QStringLiteral("INSERT INTO %1 (%2, M_STORE) VALUES ('LOCAL', 'K02')")
                       .arg(c.companions.at(3), key));
        package().execute(ZeroApp, QStringLiteral("INSERT INTO %1 (%2, M_STORE) VALUES ('SENT', 'K01')")
                                       .arg(c.companions.at(3), key));
        // The context is rebuilt for the case's job, so m_context->job.description matches this
        // job when the records are compared.
        c.rule(context(QString::fromUtf8(c.job), mode));
    }
};

// Mode A deletes and reloads only tables that have package rows; a table with none keeps its local
// rows.
TEST_P(CompanionTablesTest, modeAReplacesEveryTableThePackageHoldsRowsOf)
{
    const CompanionCase& c = GetParam();
    const QString key = QString::fromUtf8(c.mainKey);
    // Group-table row with no package counterpart; it must survive mode A.
    local(App, QStringLiteral("INSERT INTO %1 (%2, M_TYPE, M_CODE) VALUES ('LOCAL', 'B', 'X')")
                   .arg(c.companions.at(0), key));
    // Runs mode A after the extra group row has been seeded, so it is present when the rule
    // starts.
    run(QStringLiteral("A"));
    EXPECT_EQ(localRows(App, QStringLiteral("SELECT %1 FROM %2").arg(key, QString::fromUtf8(c.mainTable))),
              QStringList{QStringLiteral("SENT")});
    EXPECT_EQ(localRows(App, QStringLiteral("SELECT %1, M_STORE FROM %2").arg(key, c.companions.at(3))),
              QStringList{QStringLiteral("SENT|K01")});
    // No package rows: the local rows stay.
    EXPECT_EQ(localRows(App, QStringLiteral("SELECT %1, M_CODE FROM %2").arg(key, c.companions.at(0))),
              QStringList{QStringLiteral("LOCAL|X")});

    QStringList expected;
    // Rows copied per table in tables() order. For SALEDC the records are "N|<description>
    // (1)|MAS_SALESDISC", then (0) for the group, item and price-level tables, and (1) for
    // MAS_SALESDISC_STORE.
    const QList<int> counts{1, 0, 0, 0, 1};
    // The fixture fills this from the catalog entry of the job code, so the expectation follows
    // the catalog text.
    const QString description = m_context->job.description;
    for (int i = 0; i < 5; ++i)
        expected << QStringLiteral("N|%1 (%2)|%3").arg(description).arg(counts.at(i)).arg(tables().at(i));
    EXPECT_EQ(records(), expected);
}

// Mode C keeps the local rows and adds the package rows next to them.
TEST_P(CompanionTablesTest, otherModesMerge)
{
    const CompanionCase& c = GetParam();
    const QString key = QString::fromUtf8(c.mainKey);
    run(QStringLiteral("C"));
    EXPECT_EQ(
        localRows(App,
                  QStringLiteral("SELECT %1 FROM %2 ORDER BY 1").arg(key, QString::fromUtf8(c.mainTable))),
        (QStringList{QStringLiteral("LOCAL"), QStringLiteral("SENT")}));
    // The store table ends with three rows: LOCAL|K01 and LOCAL|K02 kept, and SENT|K01 added.
    EXPECT_EQ(
        localRows(App,
                  QStringLiteral("SELECT %1, M_STORE FROM %2 ORDER BY 1, 2").arg(key, c.companions.at(3))),
        (QStringList{QStringLiteral("LOCAL|K01"), QStringLiteral("LOCAL|K02"), QStringLiteral("SENT|K01")}));
}

// Two jobs with the same five-table shape. Each companion list must hold at least four names,
// because run() indexes entry 3.
INSTANTIATE_TEST_SUITE_P(
    Jobs, CompanionTablesTest,
    ::testing::Values(
        CompanionCase{"SALEDC",
                      "MAS_SALESDISC",
                      "M_SALESDISC",
                      {QStringLiteral("MAS_SALESDISC_GROUP"), QStringLiteral("MAS_SALESDISC_ITEM"),
                       QStringLiteral("MAS_SALESDISC_PRICELEVEL"), QStringLiteral("MAS_SALESDISC_STORE")},
                      ProcessIn_SALESDISC},
        CompanionCase{"PROMOX",
                      "MAS_PROMOTION",
                      "M_PROMCODE",
                      {QStringLiteral("MAS_PROMOTION_GROUP"), QStringLiteral("MAS_PROMOTION_ITEM"),
                       QStringLiteral("MAS_PROMOTION_QTY_PRICE"), QStringLiteral("MAS_PROMOTION_STORE")},
                      ProcessIn_PROMOTION}));

} // namespace
