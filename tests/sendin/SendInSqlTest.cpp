/*
 * Pins the exact SQL text returned by the send-in statement builders and checks the job catalog's
 * journal jobs against JournalDocumentLetter. Each SqlCase pairs a test name, a builder and the
 * expected text. The builder is a captureless lambda that converts to a plain function pointer, so
 * the whole case can be written in the instantiation list. The comparison is between QStrings, so
 * spacing, keyword case and quoting all have to match. The catalog test walks every row and job of
 * JobCatalog and keeps only the jobs that write the journal header table.
 */
#include "sendin/SendInSql.h"

#include "registry/JobCatalog.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

// Short helper that turns a UTF-8 literal into a QString, so builder arguments and expected texts
// are compared as QString.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The name becomes the test's suffix through the naming lambda at the end of the instantiation.
// build is a plain function pointer, so only lambdas that capture nothing fit here.
struct SqlCase
{
    const char* name;
    QString (*build)();
    const char* expected;
};

class SendInSqlTest : public ::testing::TestWithParam<SqlCase>
{
};

TEST_P(SendInSqlTest, buildsTheText)
{
    // Exact equality, so even a change in spacing or keyword case inside a builder fails the
    // matching case.
    EXPECT_EQ(GetParam().build(), s(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SendInSqlTest,
    ::testing::Values(
        SqlCase{"JournalFilter", [] { return JournalDocumentFilter(s("RECEIV")); }, "S_Document = 'R'"},
        // Transfers travel as "O" and as billing "B".
        SqlCase{"TransferFilter", [] { return JournalDocumentFilter(s("TRFOUT")); },
                "S_Document = 'O' or S_DOCUMENT='B'"},
        // A code that is no journal matches no document rather than every one.
        SqlCase{"UnknownJournalFilter", [] { return JournalDocumentFilter(s("STOCKX")); }, "S_Document = ''"},
        SqlCase{"RemoteDeleteAll",
                [] { return RemoteJournalDeleteSql(s("STK_SLEDGER"), s("TMP_SLEDGER"), true, s("STOCKT")); },
                "DELETE From STK_SLEDGER Where S_Document = 'T'"},
        SqlCase{"RemoteDeleteDifference",
                [] { return RemoteJournalDeleteSql(s("STK_MLEDGER"), s("TMP_MLEDGER"), false, s("STOCKT")); },
                "DELETE From STK_MLEDGER Where S_ID In (SELECT S_ID From TMP_MLEDGER)"},
        SqlCase{"NewLines", [] { return NewJournalLinesSql(); },
                "Insert Into STK_SLedger Select * From Tmp_SLedger WHERE S_ID Not In (SELECT S_ID From STK_MLedger)"},
        SqlCase{"NewHeaders", [] { return NewJournalHeadersSql(); },
                "Insert Into Stk_MLedger Select * From Tmp_MLedger Where S_ID Not In (SELECT S_ID From STK_MLedger)"},
        // Store codes come from the package: quoted, an apostrophe doubled.
        SqlCase{"StoreRows", [] { return StoreRowsDeleteSql(s("STK_MOVEMENT"), s("K'1")); },
                "Delete From STK_MOVEMENT WHERE S_STORE='K''1'"},
        SqlCase{"StockTable", [] { return StockTableDeleteSql(s("STK_STOCK_SUPP")); }, "Delete From STK_STOCK_SUPP"},
        SqlCase{"TimeLog", [] { return TimeLogDeleteSql(s("TMS_LOG"), s("S01")); },
                "DELETE FROM TMS_LOG WHERE A_STORE='S01'"},
        SqlCase{"EmptyTable", [] { return EmptyTableSql(s("MAS_STOCK_CS")); }, "DELETE From MAS_STOCK_CS"},
        SqlCase{"ItemChildren", [] { return ItemChildrenDeleteSql(s("MAS_STOCK_BARCODE")); },
                "DELETE From MAS_STOCK_BARCODE WHERE M_PluLinkID IN (SELECT M_PluLinkID From TMP_STOCK)"},
        // The rows this copy wrote stay.
        SqlCase{"StaleItemChildren", [] { return StaleItemChildrenDeleteSql(s("MAS_STOCK_PRICE")); },
                "DELETE From MAS_STOCK_PRICE WHERE M_PluLinkID IN (SELECT M_PluLinkID From TMP_STOCK) "
                "AND RDB$RECORD_VERSION <> CURRENT_TRANSACTION"},
        SqlCase{"Columns", [] { return SelectColumnsSql(s("MAS_STOCK"), {s("M_PLU"), s("M_DESC")}); },
                "SELECT M_PLU,M_DESC FROM MAS_STOCK"},
        // An empty excluded list leaves no stray comma in "not in (...)".
        SqlCase{"QuotedLists", [] { return JoinQuotedLists({QString(), s("'M_SHELF'"), s("'M_PROMDESC'")}); },
                "'M_SHELF','M_PROMDESC'"},
        SqlCase{"NoQuotedLists", [] { return JoinQuotedLists({QString(), QString()}); }, ""},
        SqlCase{"CustomerLog", [] { return CustomerLogStoreFilter(s("K'1")); }, "CB_STORE='K''1'"}),
    [](const ::testing::TestParamInfo<SqlCase>& info) { return std::string(info.param.name); });

// Each journal job of the catalog finds its own documents: a letter of its own.
TEST(SendInSqlTest, everyCatalogJournalHasALetterOfItsOwn)
{
    // Collecting the letters in a set lets a duplicate letter show up as a set smaller than the
    // number of journals.
    QSet<QString> letters;
    int journals = 0;
    for (const JobCatalogRow& row : JobCatalog()) {
        for (const CatalogJob& job : row.jobs) {
            // Only jobs on the header table STK_MLEDGER count as journal jobs here.
            if (job.table != s("STK_MLEDGER"))
                continue;
            ++journals;
            const QString letter = JournalDocumentLetter(job.code);
            // Streams the job code into the failure message, so a letter that is empty or longer
            // than one character names its job.
            EXPECT_EQ(letter.size(), 1) << job.code.toStdString();
            letters << letter;
        }
    }
    // The catalog is expected to hold exactly ten journal jobs. With ten distinct letters, no two
    // journals share a document filter.
    EXPECT_EQ(journals, 10);
    EXPECT_EQ(letters.size(), journals);
}

} // namespace
