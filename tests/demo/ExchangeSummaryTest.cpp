/*
 * Checks that ReadExchangeSummary, given an installation folder and a day, counts package files
 * under the polling folder and collects per-data-set row counts and error records from that
 * month's event log, and that FormatExchangeSummary renders the result as text. SetUp writes the
 * two ini files and opens the event log table in the day's month folder. record() then appends one
 * entry dated that day, and package() drops a two-byte file under Polling. Each test builds its
 * inputs first and reads the summary afterwards.
 */
#include "log/EventLogTable.h"
#include "demo/ExchangeSummary.h"
#include "log/LogDate.h"
#include "log/LogService.h"

#include "support/TempFolder.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

class ExchangeSummaryTest : public ::testing::Test
{
protected:
    const QDate day{2014, 3, 5};

    void SetUp() override
    {
        m_folder.write(q("Register.ini"), "[STORE]\nMAIN_STORE=Y\nDEFAULT_STORE=HQ\n");
        // The polling path points into the temporary folder, so the files package() writes are the
        // ones the summary counts.
        m_folder.write(q("Tarnwick.ini"), "[GENERAL]\nPOLLING_PATH=" + m_folder.filePath(q("Polling")).toUtf8() + "\n");
        // The month folder comes from the installation path and the day; the empty-installation
        // test deletes this same folder.
        const QString logFolder = EventLogTable::MonthFolder(m_folder.path(), day);
        QDir().mkpath(logFolder);
        ASSERT_TRUE(m_table.open(logFolder));
    }

    void record(const QString& kind, bool error, const char* description, const char* message = "")
    {
        LogRecord entry;
        entry.pdxDate = LogDateText(day);
        entry.pdxTime = QTime(10, 0, 0);
        entry.pdxStore = q("S01");
        entry.pdxLogActive = kind;
        entry.pdxDesc = q(description);
        entry.pdxMessage = q(message);
        // The error flag is stored as the text "T" or "F", not as a boolean.
        entry.pdxError = error ? q("T") : q("F");
        ASSERT_TRUE(m_table.append(entry));
    }

    // Only the name and folder matter to the counts; the contents are a two-byte filler.
    void package(const char* relative) { m_folder.write(q("Polling/") + q(relative), "PK"); }

    TempFolder m_folder;
    EventLogTable m_table;
};

TEST_F(ExchangeSummaryTest, countsPackagesByFolderAndRowsByDataSet)
{
    package("Out/S01/Sent/M-140305-S01.#CG");
    package("Out/S02/Files/M-140305-S02.#CG");
    package("Out/S02/Files/Notes.txt"); // not a package
    package("In/S01/Updated/R-140305-S01.#CG");
    package("In/S02/Files/R-140305-S02.#CG");

    record(LogKindDataIn, false, "Pos Sales (12)");
    record(LogKindDataIn, false, "Pos Sales (3)");
    record(LogKindDataIn, false, "Stock Maintenance (7)", "MAS_STOCK_PRICE");
    record(LogKindDataIn, false, "Stock Maintenance (7)", "TMP_STOCK"); // on its way, counted in its table
    record(LogKindDataIn, false, "Quotation Journal (0)");
    record(LogKindDataIn, false, "+ Extract R-140305-S01.#CG");
    record(LogKindDataOut, false, "Region Maintenance (5)", "MAS_REGION"); // sent, not applied
    record(LogKindUpload, true, "127.0.0.1 connection error", "Connection refused");

    const ExchangeSummary summary = ReadExchangeSummary(m_folder.path(), day);

    EXPECT_EQ(summary.store, q("HQ"));
    EXPECT_TRUE(summary.mainStore);
    // Two .#CG files sit under Out (one in Sent, one in Files), so made is 2 and sent is 1;
    // Notes.txt has the wrong extension and is not counted.
    EXPECT_EQ(summary.packagesMade, 2);
    EXPECT_EQ(summary.packagesSent, 1);
    // In holds one package in Updated and one in Files, so fetched is 2 and applied is 1.
    EXPECT_EQ(summary.packagesFetched, 2);
    EXPECT_EQ(summary.packagesApplied, 1);
    // Rows are keyed by the message's table name when one is given, otherwise by the description
    // without its count. Pos Sales adds 12 + 3 = 15. The TMP_STOCK, extract, Data Out and upload
    // entries add no key.
    const QMap<QString, qint64> expected{{q("Pos Sales"), 15}, {q("MAS_STOCK_PRICE"), 7}, {q("Quotation Journal"), 0}};
    EXPECT_EQ(summary.rowsApplied, expected);
    ASSERT_EQ(summary.errorRecords.size(), 1);
    // An error record reads store, the log kind in brackets, then description and message joined
    // by a colon.
    EXPECT_EQ(summary.errorRecords.first(), q("S01 [Upload] 127.0.0.1 connection error: Connection refused"));

    const QString text = FormatExchangeSummary(summary);
    EXPECT_TRUE(text.contains(q("packages made 2, sent 1, fetched 2, applied 1"))) << text.toStdString();
    // The total adds every data set: 15 + 7 + 0 = 22.
    EXPECT_TRUE(text.contains(q("rows applied: 22"))) << text.toStdString();
    // A data set with zero rows counts toward the total but is left out of the text.
    EXPECT_FALSE(text.contains(q("Quotation Journal"))) << text.toStdString();
}

TEST_F(ExchangeSummaryTest, anInstallationWithoutLogOrPackagesSummarisesToNothing)
{
    // The table is closed before its folder is deleted, so no open file holds the folder.
    m_table.close();
    QDir(EventLogTable::MonthFolder(m_folder.path(), day)).removeRecursively();

    const ExchangeSummary summary = ReadExchangeSummary(m_folder.path(), day);

    EXPECT_EQ(summary.packagesMade + summary.packagesFetched, 0);
    EXPECT_TRUE(summary.rowsApplied.isEmpty());
    EXPECT_TRUE(summary.errorRecords.isEmpty());
}

} // namespace
