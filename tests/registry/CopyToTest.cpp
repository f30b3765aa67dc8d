/*
 * Tests for the copy-to dialog, which is opened on one CopyToRow and writes it into the stores
 * chosen in a checkable list. The fixture fills StationTestData with three stores, two stations
 * and a few jobs. Each test then opens a dialog on a row text, ticks stores, clicks OK, and checks
 * three things: the log in MemoLog, the jobs stored per store, and which page and buttons are
 * active. Running the copy switches PageControl from the store list to the log and leaves only
 * Cancel enabled. Each statement is logged before it runs, and "[Copy Completed]" closes the log.
 */
#include "registry/dlgCopyTo.h"

#include "StationTestData.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The text must be a valid six-field row, because the parse result is dereferenced unchecked.
CopyToRow row(const char* text)
{
    return *CopyToRow::parse(s(text));
}

class CopyToTest : public ::testing::Test
{
protected:
    // Stores are added out of code order, so the first test can check that S01 is listed first.
    // S03 has no station. S02's REGION job holds a different kind, table, file number, description
    // and letter, which a copy must overwrite.
    void SetUp() override
    {
        m_data.addStore(s("S02"), s("Second store"));
        m_data.addStore(s("S01"), s("First store"));
        m_data.addStore(s("S03"), s("Third store"));
        m_data.addStation(s("S01"));
        m_data.addStation(s("S02"));
        m_data.addJob(s("S01"), s("QUOTAT"), s("C"));
        m_data.addJob(s("S01"), s("SALESO"), s("A"));
        m_data.addJob(s("S02"), s("QUOTAT"), s("A"));
        m_data.addRawJob(s("S02"), s("REGION"), s("XXX"), s("OLD_TABLE"), 9, s("Old description"), s("I"));
    }

    // The dialog is built on the fixture's context and the parsed row, and is destroyed when the
    // test ends.
    std::unique_ptr<dlgCopyTo> open(const char* text)
    {
        return std::make_unique<dlgCopyTo>(m_data.context(), row(text));
    }

    static QTreeWidget* stores(dlgCopyTo& dialog)
    {
        return dialog.findChild<QTreeWidget*>(s("ListViewStore"));
    }

    // Ticks the stores whose code in column 0 is listed and unticks all others, so a test states
    // the full selection.
    static void tick(dlgCopyTo& dialog, const QStringList& codes)
    {
        QTreeWidget* list = stores(dialog);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            item->setCheckState(0, codes.contains(item->text(0)) ? Qt::Checked : Qt::Unchecked);
        }
    }

    static QPushButton* button(dlgCopyTo& dialog, const char* name)
    {
        return dialog.findChild<QPushButton*>(s(name));
    }

    // The log is split on newlines, so a multi-line database message adds several entries.
    static QStringList logLines(dlgCopyTo& dialog)
    {
        return dialog.findChild<QPlainTextEdit*>(s("MemoLog"))->toPlainText().split(QLatin1Char('\n'));
    }

    StationTestData m_data;
};

} // namespace

TEST_F(CopyToTest, opensWithEveryStoreTickedAndTheRowAsFirstLogLine)
{
    auto dialog = open("REGION|SYS|MAS_REGION|1|Region Maintenance|A");
    EXPECT_EQ(dialog->windowTitle(), s("[Tarnwick] - [Copy to Store]"));
    QTreeWidget* list = stores(*dialog);
    EXPECT_EQ(list->headerItem()->text(0), s("Store"));
    EXPECT_EQ(list->headerItem()->text(1), s("Description"));
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // The store master's own order.
    EXPECT_EQ(list->topLevelItem(0)->text(0), s("S01"));
    EXPECT_EQ(list->topLevelItem(0)->text(1), s("First store"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list->topLevelItem(i)->checkState(0), Qt::Checked);
    // Before any run, the log holds just the row text.
    EXPECT_EQ(logLines(*dialog), QStringList({s("REGION|SYS|MAS_REGION|1|Region Maintenance|A")}));
    EXPECT_EQ(dialog->findChild<QLabel*>(s("lblCopyToRow"))->text(),
              s("REGION|SYS|MAS_REGION|1|Region Maintenance|A"));
    EXPECT_EQ(dialog->findChild<QStackedWidget*>(s("PageControl"))->currentWidget(), list);

    // Untick and Tick All act on every store. Item 1 is checked here as a sample.
    button(*dialog, "btnUntick")->click();
    EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Unchecked);
    button(*dialog, "btnTickAll")->click();
    EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Checked);
}

// With nothing ticked, OK writes nothing, logs nothing beyond the row, and leaves every button
// enabled, so the user can still choose stores.
TEST_F(CopyToTest, noTickedStoreDoesNothing)
{
    auto dialog = open("REGION|SYS|MAS_REGION|1|Region Maintenance|A");
    button(*dialog, "btnUntick")->click();
    button(*dialog, "btnOK")->click();
    for (const char* name : {"btnOK", "btnCancel", "btnTickAll", "btnUntick"})
        EXPECT_TRUE(button(*dialog, name)->isEnabled()) << name;
    EXPECT_EQ(logLines(*dialog).size(), 1);
    // S03 starts with no jobs, so an empty list proves nothing was written to it.
    EXPECT_TRUE(m_data.jobLetters(s("S03")).isEmpty());
}

TEST_F(CopyToTest, writesTheJobIntoEveryTickedStoreAndLogsEachStatement)
{
    auto dialog = open("REGION|SYS|MAS_REGION|1|Region Maintenance|A");
    // Only S02 and S03 are ticked, so S01 must keep its jobs unchanged.
    tick(*dialog, {s("S02"), s("S03")});
    button(*dialog, "btnOK")->click();

    const QString statement =
        s("UPDATE OR INSERT INTO POL_STATION_JOB (P_STORE,P_FILE,P_TYPE,P_TABLE,P_FILENO,P_DESC,"
          "P_STATUS) VALUES ('%1','REGION','SYS','MAS_REGION','1','Region Maintenance','A')");
    // One statement is logged per ticked store, in list order, between the row line and the
    // completion line.
    EXPECT_EQ(logLines(*dialog),
              QStringList({s("REGION|SYS|MAS_REGION|1|Region Maintenance|A"), statement.arg(s("S02")),
                           statement.arg(s("S03")), s("[Copy Completed]")}));
    // An existing job takes the row's kind, table, file number, description and letter.
    EXPECT_EQ(m_data.jobs(s("S02")), QStringList({s("QUOTAT|STK|STK_MLEDGER|11|Quotation Journal|A"),
                                                  s("REGION|SYS|MAS_REGION|1|Region Maintenance|A")}));
    // A store that is no station gets the job all the same.
    EXPECT_EQ(m_data.jobs(s("S03")), QStringList({s("REGION|SYS|MAS_REGION|1|Region Maintenance|A")}));
    EXPECT_EQ(m_data.jobLetters(s("S01")), QStringList({s("QUOTAT=C"), s("SALESO=A")}));

    EXPECT_EQ(dialog->findChild<QStackedWidget*>(s("PageControl"))->currentWidget(),
              dialog->findChild<QPlainTextEdit*>(s("MemoLog")));
    // After a run, only Cancel stays enabled, so the same copy cannot be started twice.
    for (const char* name : {"btnOK", "btnTickAll", "btnUntick"})
        EXPECT_FALSE(button(*dialog, name)->isEnabled()) << name;
    EXPECT_TRUE(button(*dialog, "btnCancel")->isEnabled());
}

// A row with letter N deletes QUOTAT only in the ticked S01. S02's QUOTAT and its other jobs are
// untouched.
TEST_F(CopyToTest, modeNoneRemovesOnlyThatJournalJob)
{
    auto dialog = open("QUOTAT|STK|STK_MLEDGER|11|Quotation Journal|N");
    tick(*dialog, {s("S01")});
    button(*dialog, "btnOK")->click();
    EXPECT_EQ(logLines(*dialog).at(1),
              s("DELETE FROM POL_STATION_JOB WHERE P_STORE='S01' AND P_FILE='QUOTAT'"));
    EXPECT_EQ(m_data.jobLetters(s("S01")), QStringList({s("SALESO=A")}));
    EXPECT_EQ(m_data.jobLetters(s("S02")), QStringList({s("QUOTAT=A"), s("REGION=I")}));
}

TEST_F(CopyToTest, selectedPriceLevelKeepsItsCommas)
{
    auto dialog = open("SELPRC|DAT|NORM,EM,DEAL|0|Selected Price Level - Store|-");
    tick(*dialog, {s("S01")});
    button(*dialog, "btnOK")->click();
    // The commas in the typed price-level list reach the stored table field unchanged.
    EXPECT_EQ(m_data.jobs(s("S01")).last(), s("SELPRC|DAT|NORM,EM,DEAL|0|Selected Price Level - Store|-"));
}

TEST_F(CopyToTest, measurementTakesItsLinkJobAlong)
{
    auto dialog = open("MEASUR|APP|MAS_MEASUREMENT|2|Measurement Maintenance|I");
    tick(*dialog, {s("S03")});
    button(*dialog, "btnOK")->click();
    EXPECT_EQ(m_data.jobs(s("S03")),
              QStringList({s("MEASUR|APP|MAS_MEASUREMENT|2|Measurement Maintenance|I"),
                           s("MSMLNK|APP|MAS_MEASUREMENT_LINK|2|Measurement Link Maintenance|I")}));
    // The log holds the row, a statement for MEASUR, a statement for MSMLNK and the completion
    // line.
    EXPECT_EQ(logLines(*dialog).size(), 4);
}

TEST_F(CopyToTest, failingStatementIsLoggedAndTheOthersStillRun)
{
    // With S02's writes locked, and all three stores left ticked from opening, S02's statement
    // fails while S01 and S03 still get STOREX.
    m_data.lockJobWrites(s("S02"));
    auto dialog = open("STOREX|SYS|MAS_STORE|1|Store Maintenance|A");
    button(*dialog, "btnOK")->click();
    // The database's message (several lines here) follows the statement that failed.
    const QString log = logLines(*dialog).join(QLatin1Char('\n'));
    const qsizetype s02 = log.indexOf(s("VALUES ('S02'"));
    const qsizetype error = log.indexOf(s("Jobs are locked"));
    const qsizetype s03 = log.indexOf(s("VALUES ('S03'"));
    // The positions must rise in this order: S02's statement, then the database error, then S03's
    // statement.
    EXPECT_TRUE(s02 > 0 && error > s02 && s03 > error) << log.toStdString();
    EXPECT_TRUE(log.endsWith(s("\n[Copy Completed]")));
    EXPECT_EQ(m_data.jobLetters(s("S01")), QStringList({s("QUOTAT=C"), s("SALESO=A"), s("STOREX=A")}));
    EXPECT_EQ(m_data.jobLetters(s("S02")), QStringList({s("QUOTAT=A"), s("REGION=I")}));
    EXPECT_EQ(m_data.jobLetters(s("S03")), QStringList({s("STOREX=A")}));
    EXPECT_TRUE(button(*dialog, "btnCancel")->isEnabled());
}

// A store code with a quote and a list that tries to close the value must both be stored as plain
// text. S01's jobs show that no extra statement ran.
TEST_F(CopyToTest, quotesInCodesAndListsStayValues)
{
    m_data.addStore(s("O'B"), s("Quoted store"));
    auto dialog =
        open("SELPRC|DAT|NORM','X');DELETE FROM POL_STATION_JOB;--|0|Selected Price Level - Store|-");
    tick(*dialog, {s("O'B")});
    button(*dialog, "btnOK")->click();
    EXPECT_EQ(logLines(*dialog).last(), s("[Copy Completed]"));
    EXPECT_EQ(m_data.jobs(s("O'B")),
              QStringList({s(
                  "SELPRC|DAT|NORM','X');DELETE FROM POL_STATION_JOB;--|0|Selected Price Level - Store|-")}));
    EXPECT_EQ(m_data.jobLetters(s("S01")), QStringList({s("QUOTAT=C"), s("SALESO=A")}));
}
