/*
 * Tests for how copy-to rows are built from the job catalog, written as text, read back and turned
 * into SQL for one store. A catalog row is looked up by job code, and CopyToRowFor pairs it with a
 * TransferMode (and, for the price-level row, a typed list) to give an optional CopyToRow. That
 * row's text() is six "|"-separated fields: code, kind, table, file number, description and mode
 * letter. CopyToRow::parse reads such text back. CopyToStatement and CopyToStatements turn a row
 * and a store code into UPDATE OR INSERT or DELETE statements against POL_STATION_JOB. The last
 * tests pin the fixed station queries from StationSql.
 */
#include "registry/CopyToRow.h"
#include "registry/StationSql.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

const JobCatalogRow& rowOf(const QString& code)
{
    // FindCatalogRowOfJob gives a negative index for an unknown code. EXPECT_GE records that
    // failure without stopping the test, and the fallback to row 0 keeps at() from being called
    // with a negative index.
    const int index = FindCatalogRowOfJob(code);
    EXPECT_GE(index, 0) << code.toStdString();
    return JobCatalog().at(index < 0 ? 0 : index);
}

} // namespace

// Each case gives a job code, the chosen mode and the exact row text. The cases show the letters:
// None gives N, Difference gives C, All gives A and AllIfChange gives I.
struct CopyToCase
{
    const char* code;
    TransferMode mode;
    const char* text;
};

class CopyToRowOfCatalogTest : public ::testing::TestWithParam<CopyToCase>
{
};

TEST_P(CopyToRowOfCatalogTest, carriesTheCopyToValues)
{
    const CopyToCase& c = GetParam();
    // The result is empty for catalog rows without a copy-to entry, so the assertion guards the
    // dereference on the next line.
    const std::optional<CopyToRow> row = CopyToRowFor(rowOf(s(c.code)), c.mode);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->text(), s(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CopyToRowOfCatalogTest,
    ::testing::Values(
        CopyToCase{"REGION", TransferMode::None, "REGION|SYS|MAS_REGION|1|Region Maintenance|N"},
        CopyToCase{"STOCKX", TransferMode::Difference, "STOCKX|APP|MAS_STOCK|3|Stock Maintenance|C"},
        CopyToCase{"FOREIGN", TransferMode::All, "FOREIGN|APP|MAS_EXCHANGE|1|Foreign Rate|A"},
        CopyToCase{"MONEYN", TransferMode::AllIfChange, "MONEYN|APP|MAS_MONEYNOTE|1|Money Note|I"},
        CopyToCase{"PRICEL", TransferMode::All, "PRICEL|APP|MAS_PRICELEVEL|1|Price Level|A"},
        CopyToCase{"MYMOVE", TransferMode::Difference, "MYMOVE|STK|STK_MOVEMENT|12|MTD/YTD Stock Movement|C"},
        CopyToCase{"LMMOVE", TransferMode::All, "LMMOVE|STK|STK_MOVEMENT_LMTH|12|Last Month Movement|A"},
        CopyToCase{"LYMOVE", TransferMode::None, "LYMOVE|STK|STK_MOVEMENT_LYR|12|Last Year Movement|N"},
        CopyToCase{"SUPPIF", TransferMode::Difference,
                   "SUPPIF|STK|STK_Stock_Supp|13|Supplier Stock Information|C"},
        CopyToCase{"STOCKT", TransferMode::All, "STOCKT|STK|STK_MLEDGER|11|Stock tAKE Journal|A"},
        CopyToCase{"MEASUR", TransferMode::AllIfChange,
                   "MEASUR|APP|MAS_MEASUREMENT|2|Measurement Maintenance|I"},
        CopyToCase{"RETURN", TransferMode::All, "RETURN|STK|STK_MLEDGER|11|Return Outwards Journal|A"}));

// The copy-to table or description of a catalog row may differ from its first job's. This test
// fixes exactly which rows do, so a change to the catalog shows up here.
TEST(CopyToRowTest, onlyTheListedJobsDifferFromTheCatalog)
{
    QSet<QString> differing;
    for (const JobCatalogRow& row : JobCatalog()) {
        // Price-level-list rows are skipped because their table field holds the typed list, not a
        // table name.
        if (!row.hasCopyTo || row.holdsPriceLevelList())
            continue;
        const CatalogJob& job = row.jobs.first();
        if (row.copyToTable != job.table || row.copyToDescription != job.description)
            differing << job.code;
    }
    EXPECT_EQ(differing, (QSet<QString>{s("FOREIGN"), s("MONEYN"), s("PRICEL"), s("MYMOVE"), s("LMMOVE"),
                                        s("LYMOVE"), s("SUPPIF"), s("STOCKT")}));
    // The table name keeps its mixed case exactly as written, so SUPPIF's entry is
    // "STK_Stock_Supp".
    EXPECT_EQ(rowOf(s("SUPPIF")).copyToTable, s("STK_Stock_Supp"));
}

TEST(CopyToRowTest, rowsWithoutPlusHaveNoCopyToRow)
{
    // For every catalog row, a copy-to row exists exactly when hasCopyTo is set.
    for (const JobCatalogRow& row : JobCatalog())
        EXPECT_EQ(CopyToRowFor(row, TransferMode::All).has_value(), row.hasCopyTo)
            << row.caption.toStdString();
    EXPECT_FALSE(CopyToRowFor(rowOf(s("SALEDC")), TransferMode::Difference).has_value());
}

TEST(CopyToRowTest, selectedPriceLevelRowCarriesTheTypedList)
{
    // The selected-price-level row takes the typed list as its table, "0" as its file number and
    // "-" as its letter.
    const QString expected = s("SELPRC|DAT|NORM,EM|0|Selected Price Level - Store|-");
    EXPECT_EQ(SelectedPriceLevelCopyToRow(s("NORM,EM")).text(), expected);
    // The row's choice does not matter: the row always holds "-".
    EXPECT_EQ(CopyToRowFor(rowOf(s("SELPRC")), TransferMode::None, s("NORM,EM"))->text(), expected);
    // An empty list leaves the table field empty but still gives six fields.
    EXPECT_EQ(SelectedPriceLevelCopyToRow(QString()).text(),
              s("SELPRC|DAT||0|Selected Price Level - Store|-"));
}

// Every row, in every mode, must parse back into an equal CopyToRow. The list "NORM,EM" is passed
// so that the price-level row's table is not empty.
TEST(CopyToRowTest, everyCatalogCopyToRowReadsBack)
{
    for (const JobCatalogRow& row : JobCatalog()) {
        for (TransferMode mode : AllTransferModes) {
            const std::optional<CopyToRow> copyTo = CopyToRowFor(row, mode, s("NORM,EM"));
            if (!copyTo)
                continue;
            EXPECT_EQ(CopyToRow::parse(copyTo->text()), copyTo) << copyTo->text().toStdString();
        }
    }
}

// A parse case holds the input text, whether it should parse, and the table, file number and
// letter that are expected when it does.
struct ParseCase
{
    const char* text;
    bool valid;
    const char* table;
    const char* fileNumber;
    const char* letter;
};

class CopyToParseTest : public ::testing::TestWithParam<ParseCase>
{
};

// The cases show how parse splits the text. The first two fields are taken from the front and the
// last three from the back, and everything in between is the table. So "SELPRC|DAT|NORM|EM|0|…|-"
// gives the table "NORM|EM".
TEST_P(CopyToParseTest, readsSixFields)
{
    const ParseCase& c = GetParam();
    const std::optional<CopyToRow> row = CopyToRow::parse(s(c.text));
    // Fewer than five separators, as in the five-field text, "REGION" or an empty string, makes
    // parse return nothing.
    ASSERT_EQ(row.has_value(), c.valid);
    if (!row)
        return;
    EXPECT_EQ(row->table, s(c.table));
    EXPECT_EQ(row->fileNumber, s(c.fileNumber));
    EXPECT_EQ(row->modeLetter, s(c.letter));
    // text() must rebuild the input exactly, including a "|" kept inside the table.
    EXPECT_EQ(row->text(), s(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CopyToParseTest,
    ::testing::Values(ParseCase{"REGION|SYS|MAS_REGION|1|Region Maintenance|N", true, "MAS_REGION", "1", "N"},
                      // A "|" typed into the price-level list stays in the table.
                      ParseCase{"SELPRC|DAT|NORM|EM|0|Selected Price Level - Store|-", true, "NORM|EM", "0",
                                "-"},
                      ParseCase{"SELPRC|DAT|||0|Selected Price Level - Store|-", true, "|", "0", "-"},
                      ParseCase{"|||||", true, "", "", ""},
                      ParseCase{"REGION|SYS|MAS_REGION|1|Region Maintenance", false, "", "", ""},
                      ParseCase{"REGION", false, "", "", ""}, ParseCase{"", false, "", "", ""}));

TEST(CopyToRowTest, noneRemovesTheJob)
{
    // removesJob depends on the letter alone: N removes the job and A does not.
    EXPECT_TRUE(CopyToRowFor(rowOf(s("QUOTAT")), TransferMode::None)->removesJob());
    EXPECT_FALSE(CopyToRowFor(rowOf(s("QUOTAT")), TransferMode::All)->removesJob());
    // The list "N" lands in the table, while the letter stays "-", so this row does not remove a
    // job.
    EXPECT_FALSE(SelectedPriceLevelCopyToRow(s("N")).removesJob());
    EXPECT_EQ(CopyToModeLetter(TransferMode::None), s("N"));
    EXPECT_EQ(CopyToModeLetter(TransferMode::Difference), s("C"));
}

// Every value is quoted as a string, including the file number '1'. The store comes from the
// argument, not from the row.
TEST(CopyToStatementTest, writesTheJobWithEveryValueQuoted)
{
    const CopyToRow row = *CopyToRowFor(rowOf(s("REGION")), TransferMode::All);
    EXPECT_EQ(
        CopyToStatement(s("S001"), row),
        s("UPDATE OR INSERT INTO POL_STATION_JOB (P_STORE,P_FILE,P_TYPE,P_TABLE,P_FILENO,P_DESC,P_STATUS) "
          "VALUES ('S001','REGION','SYS','MAS_REGION','1','Region Maintenance','A')"));
}

TEST(CopyToStatementTest, quotesInStoreAndListCannotEndTheValue)
{
    // The list and the store code both contain single quotes. Each quote is doubled, so the whole
    // list stays one value.
    const CopyToRow row = SelectedPriceLevelCopyToRow(s("NORM','X');DELETE FROM POL_STATION;--"));
    EXPECT_EQ(
        CopyToStatement(s("O'B"), row),
        s("UPDATE OR INSERT INTO POL_STATION_JOB (P_STORE,P_FILE,P_TYPE,P_TABLE,P_FILENO,P_DESC,P_STATUS) "
          "VALUES ('O''B','SELPRC','DAT','NORM'',''X'');DELETE FROM POL_STATION;--','0',"
          "'Selected Price Level - Store','-')"));
}

// In None mode the statement is a DELETE limited to that store and that job code, with the quote
// in "S0'1" doubled.
TEST(CopyToStatementTest, noneDeletesOnlyThatJobOfTheStore)
{
    const CopyToRow row = *CopyToRowFor(rowOf(s("QUOTAT")), TransferMode::None);
    EXPECT_EQ(CopyToStatements(s("S0'1"), row),
              QStringList{s("DELETE FROM POL_STATION_JOB WHERE P_STORE='S0''1' AND P_FILE='QUOTAT'")});
}

// The MEASUR row expands into a second statement for MSMLNK. That statement has its own table and
// description, but the row's file number and letter. In None mode both jobs are deleted.
TEST(CopyToStatementTest, measurementCarriesItsLinkJobAlong)
{
    const CopyToRow all = *CopyToRowFor(rowOf(s("MEASUR")), TransferMode::AllIfChange);
    const QStringList statements = CopyToStatements(s("S001"), all);
    ASSERT_EQ(statements.size(), 2);
    EXPECT_EQ(statements.at(0), CopyToStatement(s("S001"), all));
    EXPECT_TRUE(statements.at(1).endsWith(
        s("VALUES ('S001','MSMLNK','APP','MAS_MEASUREMENT_LINK','2','Measurement Link Maintenance','I')")))
        << statements.at(1).toStdString();

    const CopyToRow none = *CopyToRowFor(rowOf(s("MEASUR")), TransferMode::None);
    EXPECT_EQ(CopyToStatements(s("S001"), none),
              (QStringList{s("DELETE FROM POL_STATION_JOB WHERE P_STORE='S001' AND P_FILE='MEASUR'"),
                           s("DELETE FROM POL_STATION_JOB WHERE P_STORE='S001' AND P_FILE='MSMLNK'")}));
}

// Only the catalog MEASUR row expands. A parsed MSMLNK row, or a code the catalog lacks, gives one
// statement.
TEST(CopyToStatementTest, aRowOfAnyOtherJobIsOneStatement)
{
    // A hand-made row of the second Measurement job, or of a job outside the catalog.
    for (const char* text : {"MSMLNK|APP|MAS_MEASUREMENT_LINK|2|Measurement Link Maintenance|A",
                             "OTHERX|STK|STK_OTHER|14|Other|A"}) {
        const std::optional<CopyToRow> row = CopyToRow::parse(s(text));
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(CopyToStatements(s("S001"), *row).size(), 1) << text;
    }
}

TEST(StationSqlTest, stationStatementsQuoteTheCode)
{
    EXPECT_EQ(StationRowsFilter(s("S001")), s("P_STORE='S001'"));
    EXPECT_EQ(DeleteStationJobsSql(s("S'1")), s("DELETE FROM POL_STATION_JOB WHERE P_STORE='S''1'"));
    EXPECT_EQ(DeleteStationAddsSql(s("S001")), s("DELETE FROM POL_STATION_ADD WHERE P_STORE='S001'"));
    EXPECT_EQ(SendOutStationFilter(), s("P_ACTIVE = 'T' or P_ACTIVE = 'O'"));
    EXPECT_EQ(SendOutJobFilter(s("S001"), true), s("P_STORE='S001'"));
    // Passing false adds a condition that leaves out jobs of kind APP.
    EXPECT_EQ(SendOutJobFilter(s("S001"), false), s("P_Type <> 'APP' AND P_STORE='S001'"));
    EXPECT_EQ(StationCodesQuery(), s("Select P_STORE From POL_STATION Order By P_STORE"));
}

// The store query is kept as separate lines, so the test checks the count, the first line, the
// region join and the ordering line.
TEST(StationSqlTest, storeQueryHasItsSevenLines)
{
    const QStringList lines = StationStoreQueryLines();
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines.first(), s("SELECT S.M_CODE, S.M_DESC, S.M_ODESC,"));
    EXPECT_EQ(lines.at(4), s("LEFT JOIN MAS_REGION R ON R.M_CODE=S.M_REGION"));
    EXPECT_EQ(lines.last(), s("ORDER BY S.M_CODE"));
}
