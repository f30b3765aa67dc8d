/*
 * Tests the system import rules ProcessIn_SYS_1, ProcessIn_SYS_4 and ProcessIn_SYS_TMS against
 * local tables in the QDBStore database and rows placed in the package's ZeroSys database. Each
 * fixture seeds local rows in SetUp, and each test fills or drops package tables and runs one rule
 * with a job name and mode through context. Tests then compare the local rows and the records with
 * fixed lists. They cover replacing versus merging, empty package tables, a package table that is
 * missing or unreadable, and a failed copy.
 */
#include "ImportRuleFixture.h"

#include "sendin/SystemAppImportRules.h"

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

const QString Sys = QStringLiteral("QDBStore");

class SystemImportRulesTest : public ImportRuleTest
{
protected:
    void SetUp() override
    {
        ImportRuleTest::SetUp();
        // The 'OLD' row exists only locally, so it shows whether the local table was replaced or
        // left alone.
        local(Sys, QStringLiteral("INSERT INTO MAS_REGION (M_CODE, M_DESC) VALUES ('OLD', 'Old region')"));
        local(Sys, QStringLiteral("INSERT INTO MAS_REGION (M_CODE, M_DESC) VALUES ('N', 'North (local)')"));
    }

    QStringList regions()
    {
        return localRows(Sys, QStringLiteral("SELECT M_CODE, M_DESC FROM MAS_REGION ORDER BY M_CODE"));
    }
};

TEST_F(SystemImportRulesTest, aRegionPackageWithRowsReplacesTheLocalTable)
{
    // The doubled quote in 'It''s west' checks that the copy keeps an apostrophe inside a value.
    for (const char* row : {"('N', 'North')", "('S', 'South')", "('W', 'It''s west')"})
        package().execute(QStringLiteral("ZeroSys"),
                          QStringLiteral("INSERT INTO MAS_REGION (M_CODE, M_DESC) VALUES ") +
                              QString::fromUtf8(row));
    // Mode "I" with three package rows replaces the whole table: 'OLD' disappears and N takes the
    // sent description.
    ProcessIn_SYS_1(context(QStringLiteral("REGION"), QStringLiteral("I")));

    EXPECT_EQ(regions(), (QStringList{QStringLiteral("N|North"), QStringLiteral("S|South"),
                                      QStringLiteral("W|It's west")}));
    EXPECT_EQ(records(), QStringList{QStringLiteral("N|Region Maintenance (3)|MAS_REGION")});
    // "K01" is the store that the fixture's default identity gives the job.
    EXPECT_EQ(m_log.entries().first().store, QStringLiteral("K01"));
    EXPECT_EQ(m_log.entries().first().logKind, QStringLiteral("DataIn"));
}

TEST_F(SystemImportRulesTest, anEmptyRegionPackageLeavesTheLocalTable)
{
    // For regions, an empty package table in mode A leaves the local rows, unlike employees, where
    // mode A with no rows empties the table.
    ProcessIn_SYS_1(context(QStringLiteral("REGION"), QStringLiteral("A")));
    EXPECT_EQ(regions(), (QStringList{QStringLiteral("N|North (local)"), QStringLiteral("OLD|Old region")}));
    EXPECT_EQ(records(), QStringList{QStringLiteral("N|Region Maintenance (0)|MAS_REGION")});
}

TEST_F(SystemImportRulesTest, aFailedCopyAfterTheDeleteLeavesTheLocalTableAsItWas)
{
    // This local check rejects package row B, which has no description, partway through the copy.
    local(Sys,
          QStringLiteral("ALTER TABLE MAS_REGION ADD CONSTRAINT CK_REGION_DESC CHECK (M_DESC IS NOT NULL)"));
    package().execute(QStringLiteral("ZeroSys"),
                      QStringLiteral("INSERT INTO MAS_REGION (M_CODE, M_DESC) VALUES ('A', 'A')"));
    package().execute(QStringLiteral("ZeroSys"),
                      QStringLiteral("INSERT INTO MAS_REGION (M_CODE) VALUES ('B')"));
    ProcessIn_SYS_1(context(QStringLiteral("REGION"), QStringLiteral("A")));

    // Both original regions must still be there, so the failed copy leaves no partial delete
    // behind.
    EXPECT_EQ(regions(), (QStringList{QStringLiteral("N|North (local)"), QStringLiteral("OLD|Old region")}));
    const QStringList lines = records();
    ASSERT_EQ(lines.size(), 2);
    // The normal record with count 2 is written before the error, and both use the same
    // description.
    EXPECT_EQ(lines.at(0), QStringLiteral("N|Region Maintenance (2)|MAS_REGION"));
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("E|Region Maintenance (2)|[DataIn]")))
        << lines.at(1).toStdString();
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral("CK_REGION_DESC"))) << lines.at(1).toStdString();
}

TEST_F(SystemImportRulesTest, aTableMissingFromThePackageChangesNothing)
{
    package().execute(QStringLiteral("ZeroSys"), QStringLiteral("DROP TABLE MAS_REGION"));
    // A package table that cannot be selected leaves both local regions and writes one error named
    // after the failing select.
    ProcessIn_SYS_1(context(QStringLiteral("REGION"), QStringLiteral("A")));
    EXPECT_EQ(regions().size(), 2);
    const QStringList lines = records();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("E|SELECT * From MAS_REGION|[DataIn]")))
        << lines.at(0).toStdString();
}

TEST_F(SystemImportRulesTest, aLocalTableThatDoesNotOpenIsRecorded)
{
    // The GROUPA job fails when it opens the local table, and the error names that table's Open
    // call.
    local(Sys, QStringLiteral("DROP TABLE MAS_USERGROUPACCESS"));
    ProcessIn_SYS_1(context(QStringLiteral("GROUPA"), QStringLiteral("A")));
    const QStringList lines = records();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("E|MAS_USERGROUPACCESS.Open()|[DataIn]")))
        << lines.at(0).toStdString();
}

class EmployeeTest : public ImportRuleTest
{
protected:
    void SetUp() override
    {
        ImportRuleTest::SetUp();
        local(Sys, QStringLiteral("INSERT INTO MAS_EMPLOYEE (M_CODE, M_DESC) VALUES ('E1', 'Ann')"));
        local(Sys, QStringLiteral("INSERT INTO MAS_EMPLOYEE (M_CODE, M_DESC) VALUES ('E2', 'Bob')"));
    }
    QStringList employees()
    {
        return localRows(Sys, QStringLiteral("SELECT M_CODE, M_DESC FROM MAS_EMPLOYEE ORDER BY M_CODE"));
    }
};

TEST_F(EmployeeTest, modeAWithAnEmptyPackageTableEmptiesTheLocalTable)
{
    // An empty package table in mode "a" empties MAS_EMPLOYEE, and the record still reports a
    // count of 0.
    ProcessIn_SYS_4(context(QStringLiteral("EMPLOY"), QStringLiteral("a"))); // compared upper-cased
    EXPECT_TRUE(employees().isEmpty());
    EXPECT_EQ(records(), QStringList{QStringLiteral("N|Employee (0)|MAS_EMPLOYEE")});
}

TEST_F(EmployeeTest, otherModesMergeByKey)
{
    package().execute(QStringLiteral("ZeroSys"),
                      QStringLiteral("INSERT INTO MAS_EMPLOYEE (M_CODE, M_DESC) VALUES ('E2', 'Robert')"));
    package().execute(QStringLiteral("ZeroSys"),
                      QStringLiteral("INSERT INTO MAS_EMPLOYEE (M_CODE, M_DESC) VALUES ('E3', 'Cy')"));
    // Merging by M_CODE keeps E1, overwrites E2's description and adds E3.
    ProcessIn_SYS_4(context(QStringLiteral("EMPLOY"), QStringLiteral("C")));
    EXPECT_EQ(employees(),
              (QStringList{QStringLiteral("E1|Ann"), QStringLiteral("E2|Robert"), QStringLiteral("E3|Cy")}));
}

TEST_F(EmployeeTest, anEmptyPackageTableInModeCChangesNothing)
{
    // In mode C an empty package table deletes nothing.
    ProcessIn_SYS_4(context(QStringLiteral("EMPLOY"), QStringLiteral("C")));
    EXPECT_EQ(employees().size(), 2);
}

TEST_F(EmployeeTest, aPackageTableThatCannotBeReadEmptiesNothing)
{
    package().execute(QStringLiteral("ZeroSys"), QStringLiteral("DROP TABLE MAS_EMPLOYEE"));
    // Even in mode A, an unreadable package table must not lead to the local rows being deleted.
    // One error record is written, named after the table.
    ProcessIn_SYS_4(context(QStringLiteral("EMPLOY"), QStringLiteral("A")));
    EXPECT_EQ(employees().size(), 2);
    const QStringList lines = records();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("E|MAS_EMPLOYEE|[DataIn]")))
        << lines.at(0).toStdString();
}

class TimeLogTest : public ImportRuleTest
{
protected:
    InstallationIdentity identity() const override { return {}; } // the main store HQ

    void SetUp() override
    {
        ImportRuleTest::SetUp();
        // Two local rows belong to S07, the store in the package, and one belongs to S08. Only the
        // S07 rows are exposed to replacement.
        for (const char* row :
             {"('S07', 'E1', '2014-03-01', 1, 'local S07')", "('S07', 'E2', '2014-03-01', 1, 'gone')",
              "('S08', 'E1', '2014-03-01', 1, 'other store')"})
            local(Sys, QStringLiteral(
                           "INSERT INTO TMS_LOG (A_STORE, A_EMPLOYEE, A_DATE, A_SEQNO, A_REMARK) VALUES ") +
                           QString::fromUtf8(row));
        package().execute(
            QStringLiteral("ZeroSys"),
            QStringLiteral("INSERT INTO TMS_LOG (A_STORE, A_EMPLOYEE, A_DATE, A_SEQNO, A_REMARK) "
                           "VALUES ('S07', 'E1', '2014-03-01', 1, 'sent')"));
    }
    QStringList log()
    {
        return localRows(Sys,
                         QStringLiteral("SELECT A_STORE, A_EMPLOYEE, A_REMARK FROM TMS_LOG ORDER BY 1, 2"));
    }
};

TEST_F(TimeLogTest, modeAReplacesTheRowsOfTheSendingStore)
{
    // Mode "a" deletes only S07's local rows before copying, so E2 of S07 goes while S08's row
    // stays.
    ProcessIn_SYS_TMS(context(QStringLiteral("TMSLOG"), QStringLiteral("a")));
    EXPECT_EQ(log(), (QStringList{QStringLiteral("S07|E1|sent"), QStringLiteral("S08|E1|other store")}));
    EXPECT_EQ(records(), QStringList{QStringLiteral("N|Time Management Log (1)|TMS_LOG")});
}

TEST_F(TimeLogTest, otherModesMerge)
{
    // A merge updates E1 of S07 with the sent remark and keeps E2, which the package lacks.
    ProcessIn_SYS_TMS(context(QStringLiteral("TMSLOG"), QStringLiteral("C")));
    EXPECT_EQ(log(), (QStringList{QStringLiteral("S07|E1|sent"), QStringLiteral("S07|E2|gone"),
                                  QStringLiteral("S08|E1|other store")}));
}

} // namespace
