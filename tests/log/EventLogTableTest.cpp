/*
 * Checks EventLogTable against its month file PdoxTbl.db: the file is made with a fixed column
 * set, IDs continue across reopening, and processes that make the file at once keep all their
 * rows. A missing folder or a foreign file is refused, texts are stored verbatim or cut to column
 * widths, the viewer's filter selects by kind, day range and error flag, and a kind can be
 * deleted. The fixture makes the 2014M01 folder inside a TempFolder, and each test opens m_table
 * there. LogFileProbe then reads the file directly, so the checks see what was actually stored
 * rather than what the table reports.
 */
#include "log/EventLogTable.h"
#include "log/LogDate.h"
#include "log/LogFileProbe.h"
#include "log/LogService.h"

#include "support/TempFolder.h"

#include <QDir>
#include <QFileInfo>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// Fills every field, with store K01 and time 10:00:00 fixed. The day passes through LogDateText,
// and the flag becomes "T" or "F" for the one-character PdxError column.
LogRecord makeRecord(const QDate& day, const QString& kind, bool error, const QString& description,
                     const QString& message = {})
{
    LogRecord record;
    record.pdxDate = LogDateText(day);
    record.pdxTime = QTime(10, 0, 0);
    record.pdxStore = QStringLiteral("K01");
    record.pdxLogActive = kind;
    record.pdxDesc = description;
    record.pdxMessage = message;
    record.pdxError = error ? QStringLiteral("T") : QStringLiteral("F");
    return record;
}

// Keeps the order of the records returned, so the filter expectations also check ordering.
QStringList descriptions(const QList<LogRecord>& records)
{
    QStringList result;
    for (const LogRecord& record : records)
        result << record.pdxDesc;
    return result;
}

// Members are destroyed in reverse order of declaration, so m_table is closed before the temporary
// folder holding its file goes away.
class EventLogTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder has to exist beforehand: open creates no folders, as the missing-folder test
        // shows.
        m_monthFolder = m_folder.filePath(QStringLiteral("2014M01"));
        ASSERT_TRUE(QDir().mkpath(m_monthFolder));
    }

    TempFolder m_folder;
    QString m_monthFolder;
    EventLogTable m_table;
};

// --- Opening and creating ---

TEST(EventLogMonthFolder, isTheYearAndMonthUnderTheStartFolder)
{
    // The month is zero-padded. A date of 31 Dec belongs to its own year's folder, here 2013M12.
    EXPECT_EQ(EventLogTable::MonthFolder(QStringLiteral("/opt/tw"), QDate(2014, 1, 5)),
              QStringLiteral("/opt/tw/Data/Log/Tarnwick/2014M01"));
    EXPECT_EQ(EventLogTable::MonthFolder(QStringLiteral("/opt/tw"), QDate(2013, 12, 31)),
              QStringLiteral("/opt/tw/Data/Log/Tarnwick/2013M12"));
}

TEST_F(EventLogTableTest, createsTheTableWithItsFieldsWhenTheFileIsMissing)
{
    // The file is missing at this point, so open has to create it and its table.
    ASSERT_TRUE(m_table.open(m_monthFolder)) << m_table.lastError().toStdString();
    EXPECT_TRUE(m_table.isOpen());
    EXPECT_EQ(m_table.filePath(), m_monthFolder + QStringLiteral("/PdoxTbl.db"));
    ASSERT_TRUE(QFileInfo::exists(m_table.filePath()));

    LogFileProbe probe(m_table.filePath());
    QStringList fields;
    for (const QStringList& column :
         probe.query(QStringLiteral("SELECT name, type, pk FROM pragma_table_info('PdoxTbl')")))
        fields << column.join(QLatin1Char(' '));
    EXPECT_EQ(fields, (QStringList{"ID INTEGER 1", "PdxDate CHAR(10) 0", "PdxTime TIME 0",
                                   "PdxStore CHAR(10) 0", "PdxlogActive CHAR(20) 0", "PdxDesc CHAR(99) 0",
                                   "PdxMessage CHAR(255) 0", "PdxError CHAR(1) 0"}));
}

// After close and reopen on the same folder, the first row must still be there and the new row
// must get ID 2.
TEST_F(EventLogTableTest, keepsTheRecordsOfAnExistingFileAndNumbersOn)
{
    ASSERT_TRUE(m_table.open(m_monthFolder));
    ASSERT_TRUE(m_table.append(makeRecord(QDate(2014, 1, 5), LogKindUpload, false, QStringLiteral("first"))));
    m_table.close();

    ASSERT_TRUE(m_table.open(m_monthFolder));
    ASSERT_TRUE(
        m_table.append(makeRecord(QDate(2014, 1, 5), LogKindUpload, false, QStringLiteral("second"))));
    EXPECT_EQ(
        LogFileProbe(m_table.filePath()).query(QStringLiteral("SELECT ID, PdxDesc FROM PdoxTbl ORDER BY ID")),
        (QList<QStringList>{{"1", "first"}, {"2", "second"}}));
}

// Two jobs that start when the month's log does not exist yet both make it at the same moment;
// every process keeps its records.
TEST_F(EventLogTableTest, processesThatMakeTheMonthsFileTogetherAllKeepTheirRecords)
{
    // Each round uses a fresh folder, so every round races to create the file anew.
    constexpr int Rounds = 30;
    constexpr int Processes = 4;
    for (int round = 0; round < Rounds; ++round) {
        const QString folder = m_folder.filePath(QStringLiteral("race%1").arg(round));
        ASSERT_TRUE(QDir().mkpath(folder));
        timespec start{};
        clock_gettime(CLOCK_MONOTONIC, &start);
        start.tv_nsec += 50'000'000; // all children open at once, 50 ms from now
        // This carries a nanosecond overflow into the seconds. For example, 980,000,000 +
        // 50,000,000 = 1,030,000,000 becomes 30,000,000 with tv_sec raised by one.
        if (start.tv_nsec >= 1'000'000'000) {
            start.tv_nsec -= 1'000'000'000;
            ++start.tv_sec;
        }
        QList<pid_t> children;
        for (int i = 0; i < Processes; ++i) {
            // Each forked child sleeps until the same absolute deadline (TIMER_ABSTIME). All of
            // them therefore open together, however late each was forked.
            const pid_t child = ::fork();
            if (child == 0) {
                clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &start, nullptr);
                EventLogTable table;
                // Each child writes one record and reports through its exit code. _exit ends the
                // forked copy at once instead of returning into the test framework.
                const bool ok =
                    table.open(folder) && table.append(makeRecord(QDate(2014, 1, 5), LogKindUpload, false,
                                                                  QStringLiteral("process %1").arg(i)));
                ::_exit(ok ? 0 : 1);
            }
            children << child;
        }
        for (const pid_t child : std::as_const(children)) {
            int status = -1;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
        // With 4 processes, the count must be 4. Fewer rows would mean one process lost its record
        // to another that made the file too.
        EXPECT_EQ(LogFileProbe(folder + QStringLiteral("/PdoxTbl.db"))
                      .query(QStringLiteral("SELECT COUNT(*) FROM PdoxTbl"))
                      .value(0)
                      .value(0),
                  QString::number(Processes))
            << "round " << round;
    }
}

// A failed open creates nothing, not even the Data folder. Every later call fails with the same
// reason, and records() returns no value instead of an empty list.
TEST_F(EventLogTableTest, aMissingFolderIsNotMadeAndEveryCallReportsWhy)
{
    const QString missing = m_folder.filePath(QStringLiteral("Data/Log/Tarnwick/2014M01"));
    EXPECT_FALSE(m_table.open(missing));
    EXPECT_FALSE(m_table.isOpen());
    EXPECT_FALSE(QFileInfo::exists(m_folder.filePath(QStringLiteral("Data"))));
    const QString reason = m_table.lastError();
    EXPECT_TRUE(reason.contains(QStringLiteral("PdoxTbl.db"))) << reason.toStdString();

    EXPECT_FALSE(m_table.append(makeRecord(QDate(2014, 1, 5), LogKindDataOut, false, QStringLiteral("x"))));
    EXPECT_EQ(m_table.lastError(), reason);
    EXPECT_FALSE(m_table.records({LogKindDataOut, QDate(2014, 1, 1), QDate(2014, 1, 31)}).has_value());
    EXPECT_FALSE(m_table.deleteLogKind(LogKindDataOut));
    EXPECT_EQ(m_table.lastError(), reason);
}

TEST_F(EventLogTableTest, aFileThatIsNoLogTableIsLeftAlone)
{
    // The file is padded to 2048 bytes so it is not a database. The open must fail and leave these
    // bytes unchanged on disk.
    const QByteArray foreign = QByteArray("Paradox table of an older program").leftJustified(2048, '\x01');
    const QString path = m_folder.write(QStringLiteral("2014M01/PdoxTbl.db"), foreign);
    EXPECT_FALSE(m_table.open(m_monthFolder));
    EXPECT_FALSE(m_table.lastError().isEmpty());
    EXPECT_EQ(m_folder.read(QStringLiteral("2014M01/PdoxTbl.db")), foreign) << path.toStdString();
}

// --- Storing ---

TEST_F(EventLogTableTest, storesTextsAsGivenQuotesIncluded)
{
    ASSERT_TRUE(m_table.open(m_monthFolder));
    // Quotes and SQL-like text in the description, message and store must come back exactly as
    // given.
    LogRecord record = makeRecord(QDate(2014, 1, 5), LogKindDataIn, true, QStringLiteral("It's 'quoted'"),
                                  QStringLiteral("Delete From X Where A='1'; --"));
    record.pdxStore = QStringLiteral("O'K");
    // The milliseconds (450) do not appear in PdxTime. The row shows 09:30:15, and the date is
    // stored month first as 01/05/2014.
    record.pdxTime = QTime(9, 30, 15, 450);
    ASSERT_TRUE(m_table.append(record));
    EXPECT_EQ(LogFileProbe(m_table.filePath()).rows(),
              (QList<QStringList>{{"1", "01/05/2014", "09:30:15", "O'K", "DataIn", "It's 'quoted'",
                                   "Delete From X Where A='1'; --", "T"}}));
}

// field is the column name read back, member points at the matching LogRecord text, and width is
// that column's size in characters.
struct WidthCase
{
    const char* field;
    QString LogRecord::*member;
    int width;
};

// gtest prints a parameter through this function, so failures show the column name.
void PrintTo(const WidthCase& c, std::ostream* os)
{
    *os << c.field;
}

class FieldWidths : public EventLogTableTest, public ::testing::WithParamInterface<WidthCase>
{
};

TEST_P(FieldWidths, longerTextsAreCutAndFittingOnesKept)
{
    const WidthCase& c = GetParam();
    ASSERT_TRUE(m_table.open(m_monthFolder));
    LogRecord fitting = makeRecord(QDate(2014, 1, 5), LogKindDataOut, false, QStringLiteral("d"));
    LogRecord longer = fitting;
    // The longer text is the width in 'b's plus "cut off". For PdxStore, 10 'b's followed by 7
    // characters must be stored as just the first 10 'b's.
    fitting.*c.member = QString(c.width, QLatin1Char('a'));
    longer.*c.member = QString(c.width, QLatin1Char('b')) + QStringLiteral("cut off");
    ASSERT_TRUE(m_table.append(fitting));
    ASSERT_TRUE(m_table.append(longer));
    EXPECT_EQ(LogFileProbe(m_table.filePath()).column(QString::fromLatin1(c.field)),
              (QStringList{QString(c.width, QLatin1Char('a')), QString(c.width, QLatin1Char('b'))}));
}

// The widths match the CHAR sizes checked in the schema test. The column name also becomes the
// test's name.
INSTANTIATE_TEST_SUITE_P(Fields, FieldWidths,
                         ::testing::Values(WidthCase{"PdxStore", &LogRecord::pdxStore, 10},
                                           WidthCase{"PdxlogActive", &LogRecord::pdxLogActive, 20},
                                           WidthCase{"PdxDesc", &LogRecord::pdxDesc, 99},
                                           WidthCase{"PdxMessage", &LogRecord::pdxMessage, 255}),
                         [](const auto& info) { return std::string(info.param.field); });

// --- Listing: the viewer's filter ---

struct FilterCase
{
    // name labels the case. from and to are the inclusive day range, kind is matched as text, and
    // expected lists descriptions in the order returned.
    const char* name;
    QDate from;
    QDate to;
    const char* kind;
    bool errorsOnly;
    QStringList expected;
};

void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.name;
}

class ListingFilter : public EventLogTableTest, public ::testing::WithParamInterface<FilterCase>
{
protected:
    void SetUp() override
    {
        EventLogTableTest::SetUp();
        ASSERT_TRUE(m_table.open(m_monthFolder));
        // PdxDate is stored month first, for example 01/03/2013 for 3 Jan 2013. The records
        // straddle the turn of the year and repeat month and day across years, so the cases show
        // that the range compares whole dates.
        const struct
        {
            QDate day;
            const QString& kind;
            bool error;
            const char* description;
        } records[] = {
            {QDate(2013, 1, 3), LogKindDataOut, false, "a year before"},
            {QDate(2013, 12, 24), LogKindDataOut, false, "24 Dec"},
            {QDate(2013, 12, 25), LogKindDataOut, true, "25 Dec"},
            {QDate(2013, 12, 31), LogKindDataOut, false, "31 Dec"},
            {QDate(2014, 1, 1), LogKindDataOut, false, "1 Jan"},
            {QDate(2014, 1, 5), LogKindDataOut, true, "5 Jan"},
            {QDate(2014, 1, 5), LogKindDataIn, false, "5 Jan in"},
            {QDate(2014, 1, 6), LogKindDataOut, false, "6 Jan"},
            {QDate(2014, 10, 2), LogKindDataOut, false, "2 Oct"},
        };
        for (const auto& r : records)
            ASSERT_TRUE(
                m_table.append(makeRecord(r.day, r.kind, r.error, QString::fromLatin1(r.description))));
    }
};

TEST_P(ListingFilter, listsTheRecordsOfTheKindAndDays)
{
    const FilterCase& c = GetParam();
    // The filter takes the kind, both days and the errors-only flag. The result is empty only when
    // the query fails.
    const auto records = m_table.records({QString::fromUtf8(c.kind), c.from, c.to, c.errorsOnly});
    ASSERT_TRUE(records.has_value()) << m_table.lastError().toStdString();
    EXPECT_EQ(descriptions(*records), c.expected);
}

// In the first case, 25 Dec 2013 to 5 Jan 2014 includes both end days and excludes 24 Dec, 6 Jan
// and the DataIn record on 5 Jan. Reversed or invalid ranges give an empty list, not an error, and
// a kind containing quotes matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListingFilter,
    ::testing::Values(
        FilterCase{"rangeAcrossTheTurnOfTheYear",
                   QDate(2013, 12, 25),
                   QDate(2014, 1, 5),
                   "DataOut",
                   false,
                   {"25 Dec", "31 Dec", "1 Jan", "5 Jan"}},
        FilterCase{"oneDay", QDate(2014, 1, 5), QDate(2014, 1, 5), "DataOut", false, {"5 Jan"}},
        FilterCase{"sameDaysOfAnotherYearStayOut",
                   QDate(2014, 1, 1),
                   QDate(2014, 1, 5),
                   "DataOut",
                   false,
                   {"1 Jan", "5 Jan"}},
        FilterCase{"dayAndMonthAreNotConfused", QDate(2014, 2, 1), QDate(2014, 2, 28), "DataOut", false, {}},
        FilterCase{
            "errorsOnly", QDate(2013, 12, 1), QDate(2014, 1, 31), "DataOut", true, {"25 Dec", "5 Jan"}},
        FilterCase{"otherKind", QDate(2013, 1, 1), QDate(2014, 12, 31), "DataIn", false, {"5 Jan in"}},
        FilterCase{"fromAfterTo", QDate(2014, 1, 6), QDate(2014, 1, 5), "DataOut", false, {}},
        FilterCase{"kindIsAValueNotSql", QDate(2013, 1, 1), QDate(2014, 12, 31), "x' OR 'a'='a", false, {}},
        FilterCase{"invalidDays", QDate(), QDate(), "DataOut", false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Clearing ---

TEST_F(EventLogTableTest, clearingAKindDeletesAllItsRecordsAndNoOther)
{
    ASSERT_TRUE(m_table.open(m_monthFolder));
    ASSERT_TRUE(m_table.append(makeRecord(QDate(2014, 1, 1), LogKindUpload, false, QStringLiteral("u1"))));
    ASSERT_TRUE(m_table.append(makeRecord(QDate(2014, 1, 2), LogKindDownload, true, QStringLiteral("d1"))));
    ASSERT_TRUE(m_table.append(makeRecord(QDate(2014, 1, 20), LogKindUpload, true, QStringLiteral("u2"))));
    // Both Upload records go, whatever their day or error flag, and the Download record stays.
    ASSERT_TRUE(m_table.deleteLogKind(LogKindUpload));
    EXPECT_EQ(LogFileProbe(m_table.filePath()).column(QStringLiteral("PdxDesc")), QStringList{"d1"});
}

} // namespace
