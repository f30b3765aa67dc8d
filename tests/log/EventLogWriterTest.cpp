/*
 * Checks how EventLogWriter turns a call into a row of an already open EventLogTable. It covers
 * the date and time stamp, the mapping of the error flag, and the message box shown when the table
 * refuses a record. A FixedClock set to 5 Jan 2014 09:30:15 supplies the time through
 * writer.now(). A ScriptedMessageService collects every box instead of showing it, so tests count
 * and inspect them. The fixture opens the month folder for the clock's day before each test.
 */
#include "log/EventLogWriter.h"
#include "log/EventLogTable.h"
#include "log/LogFileProbe.h"
#include "log/LogService.h"

#include "support/FixedClock.h"
#include "support/ScriptedMessageService.h"
#include "support/TempFolder.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

class EventLogWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // MonthFolder uses the clock's day, giving the 2014M01 folder under the temporary folder.
        const QString folder = EventLogTable::MonthFolder(m_folder.path(), m_clock.today());
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(m_table.open(folder));
    }

    // Every record gets store S01 and kind DataOut, and its time comes from the writer's clock.
    bool write(int errorFlag, const QString& message = QStringLiteral("detail"),
               const QString& description = QStringLiteral("step"))
    {
        return m_writer.writeRecord(m_writer.now(), QStringLiteral("S01"), LogKindDataOut, errorFlag, message,
                                    description);
    }

    TempFolder m_folder;
    FixedClock m_clock{QDateTime(QDate(2014, 1, 5), QTime(9, 30, 15))};
    ScriptedMessageService m_messages;
    EventLogTable m_table;
    // Declared last because its constructor takes the table, clock and message service, and
    // members are initialised in declaration order.
    EventLogWriter m_writer{m_table, m_clock, m_messages};
};

TEST_F(EventLogWriterTest, stampsTheRecordWithTheDayMonthFirstAndTheTime)
{
    ASSERT_TRUE(
        write(LogNormal, QStringLiteral("/polling/Out/S01/Files"), QStringLiteral("Package written")));
    // The message goes to PdxMessage and the description to PdxDesc. LogNormal gives "F", and no
    // box is shown for a stored record.
    EXPECT_EQ(LogFileProbe(m_table.filePath()).rows(),
              (QList<QStringList>{{"1", "01/05/2014", "09:30:15", "S01", "DataOut", "Package written",
                                   "/polling/Out/S01/Files", "F"}}));
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

TEST_F(EventLogWriterTest, aDayInTheNextMonthStillGoesToTheOpenTable)
{
    // The writer keeps using the table opened for January. Only the stored date moves to
    // 02/01/2014.
    m_clock.set(QDateTime(QDate(2014, 2, 1), QTime(0, 0, 5)));
    ASSERT_TRUE(write(LogNormal));
    EXPECT_EQ(LogFileProbe(m_table.filePath()).column(QStringLiteral("PdxDate")), QStringList{"02/01/2014"});
}

struct FlagCase
{
    int errorFlag;
    const char* pdxError;
};

void PrintTo(const FlagCase& c, std::ostream* os)
{
    *os << "flag " << c.errorFlag;
}

class ErrorFlags : public EventLogWriterTest, public ::testing::WithParamInterface<FlagCase>
{
};

TEST_P(ErrorFlags, onlyOneMakesAnErrorRecord)
{
    ASSERT_TRUE(write(GetParam().errorFlag));
    EXPECT_EQ(LogFileProbe(m_table.filePath()).column(QStringLiteral("PdxError")),
              QStringList{QString::fromLatin1(GetParam().pdxError)});
}

// Only flag 1 gives "T". Zero, 2 and -1 all give "F".
INSTANTIATE_TEST_SUITE_P(Flags, ErrorFlags,
                         ::testing::Values(FlagCase{1, "T"}, FlagCase{0, "F"}, FlagCase{2, "F"},
                                           FlagCase{-1, "F"}));

// --- A record the table refuses ---

TEST_F(EventLogWriterTest, aRefusedRecordIsShownInAPlainBoxAndTheCallerGoesOn)
{
    // The trigger aborts every insert with this text. The writer must return false and show that
    // text in one box with no icon and an OK button.
    LogFileProbe(m_table.filePath())
        .exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON PdoxTbl BEGIN "
                             "SELECT RAISE(ABORT, 'database or disk is full'); END"));
    EXPECT_FALSE(write(LogError));
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown().at(0).text, QStringLiteral("database or disk is full"));
    EXPECT_EQ(m_messages.shown().at(0).icon, MessageIcon::None);
    EXPECT_EQ(m_messages.shown().at(0).buttons, MessageButtons::Ok);

    // The next record is written again once the table takes it.
    LogFileProbe(m_table.filePath()).exec(QStringLiteral("DROP TRIGGER refuse"));
    // Once the trigger is dropped, writing succeeds again. The refused record left no row, and no
    // second box appears.
    EXPECT_TRUE(write(LogNormal));
    EXPECT_EQ(LogFileProbe(m_table.filePath()).rows().size(), 1);
    EXPECT_EQ(m_messages.shown().size(), 1);
}

TEST_F(EventLogWriterTest, everyRecordForATableThatNeverOpenedIsReported)
{
    // Opening a missing folder fails. Each of the three writes through this table must then return
    // false and show the table's lastError, giving three boxes.
    EventLogTable closed;
    ASSERT_FALSE(closed.open(m_folder.filePath(QStringLiteral("no/such/folder"))));
    EventLogWriter writer(closed, m_clock, m_messages);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(
            writer.writeRecord(writer.now(), QStringLiteral("S01"), LogKindUpload, LogNormal, {}, {}));
    EXPECT_EQ(m_messages.texts(), QStringList(3, closed.lastError()));
}

} // namespace
