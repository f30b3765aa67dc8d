/*
 * Drives the event-log viewer dialog through its widgets, as a user would, against a real log
 * table and a clock fixed at noon on 5 January 2014. Before each test the fixture creates the
 * month folder and opens the table in it. The helpers then write records through the table, find
 * viewer widgets by object name, read grid cells, set the date range and click rows. Message boxes
 * go to a scripted service, whose next answer the tests set and whose shown requests they inspect
 * afterwards. The groups cover opening, the grid, readability, filtering, clearing and a table
 * that failed to open.
 */
#include "log/EventLogModel.h"
#include "log/EventLogTable.h"
#include "log/LogDate.h"
#include "log/LogFileProbe.h"
#include "log/LogService.h"
#include "log/dlgEvents.h"

#include "support/DrawnColours.h"
#include "support/FixedClock.h"
#include "support/ScriptedMessageService.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

class EventViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder comes from the fixed clock's day, so it is January 2014's folder. Every
        // record, whatever its day, is appended to this one table, the 25 December sample
        // included.
        const QString folder = EventLogTable::MonthFolder(m_folder.path(), m_clock.today());
        // The folder is created first because opening fails on a folder that does not exist, as
        // the test without a table shows.
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(m_table.open(folder));
    }

    // Builds one record for store K01 and appends it. The date is stored as LogDateText gives it,
    // month first (5 January 2014 becomes 01/05/2014). An ASSERT inside this void helper ends only
    // the helper, not the calling test.
    void add(const QDate& day, const QTime& time, const QString& kind, bool error, const QString& description,
             const QString& message = {})
    {
        LogRecord record;
        record.pdxDate = LogDateText(day);
        record.pdxTime = time;
        record.pdxStore = QStringLiteral("K01");
        record.pdxLogActive = kind;
        record.pdxDesc = description;
        record.pdxMessage = message;
        // The error flag is stored as the text T or F, the same texts the probe reads back from
        // PdxError.
        record.pdxError = error ? QStringLiteral("T") : QStringLiteral("F");
        ASSERT_TRUE(m_table.append(record));
    }

    // Three DataOut records of today (the middle one an error), one of 25 December, one DataIn.
    void addSample()
    {
        // This record lies outside the default range of today, so it is listed only after the
        // range is widened and the filter button is pressed.
        add(QDate(2013, 12, 25), QTime(8, 0, 0), LogKindDataOut, true, QStringLiteral("25 Dec"),
            QStringLiteral("m-25"));
        add(QDate(2014, 1, 5), QTime(9, 30, 15), LogKindDataOut, false, QStringLiteral("first"),
            QStringLiteral("m-first"));
        add(QDate(2014, 1, 5), QTime(9, 30, 16), LogKindDataOut, true, QStringLiteral("second"),
            QStringLiteral("m-second"));
        add(QDate(2014, 1, 5), QTime(9, 30, 17), LogKindDataOut, false, QStringLiteral("third"));
        // This DataIn record is never listed under DataOut, and clearing the DataOut log leaves it
        // in the file.
        add(QDate(2014, 1, 5), QTime(9, 31, 0), LogKindDataIn, false, QStringLiteral("in"));
    }

    // A missing widget records a failure that names it, and the helper then returns null.
    template <typename T> T* child(const char* name)
    {
        T* found = m_viewer.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QTableView* grid() { return child<QTableView>("wwDBGrid1"); }

    // Goes through the grid's model, so the value is what the model supplies for that role, not
    // the painted text.
    QString cell(int row, int column, int role = Qt::DisplayRole)
    {
        return grid()->model()->index(row, column).data(role).toString();
    }

    // The descriptions come in model row order; an empty model gives an empty list.
    QStringList listedDescriptions()
    {
        QStringList result;
        for (int row = 0; row < grid()->model()->rowCount(); ++row)
            result << cell(row, EventLogModel::DescriptionColumn);
        return result;
    }

    // Both pickers are set before the filter button is clicked, because changing a date alone does
    // not re-filter the list.
    void setRange(const QDate& from, const QDate& to)
    {
        child<QDateEdit>("DateFrom")->setDate(from);
        child<QDateEdit>("DateTo")->setDate(to);
        QTest::mouseClick(child<QPushButton>("btnFilter"), Qt::LeftButton);
    }

    // visualRect is in viewport coordinates, so the click goes to the viewport at the centre of
    // the row's Description cell. Every test that calls this helper shows the viewer first.
    void clickRow(int row)
    {
        const QRect rect = grid()->visualRect(grid()->model()->index(row, EventLogModel::DescriptionColumn));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Members are built in declaration order. The viewer comes last, so the table, clock and
    // message service it takes exist before it and are destroyed after it.
    TempFolder m_folder;
    FixedClock m_clock{QDateTime(QDate(2014, 1, 5), QTime(12, 0, 0))};
    ScriptedMessageService m_messages;
    EventLogTable m_table;
    dlgEvents m_viewer{m_table, m_clock, m_messages};
};

// --- Opening ---

TEST_F(EventViewerTest, showEventLogWaitsModallyWithTheKindInItsTitle)
{
    // The zero-delay timer fires only once ShowEventLog is running its modal loop. Accepting ends
    // that loop; if the lambda never ran, checked stays false.
    addSample();
    bool checked = false;
    QTimer::singleShot(0, &m_viewer, [&] {
        EXPECT_EQ(QApplication::activeModalWidget(), &m_viewer);
        // The title has a space before the closing bracket. Only today's DataOut records are
        // listed: not the 25 December one and not the DataIn one.
        EXPECT_EQ(m_viewer.windowTitle(), QStringLiteral("[Tarnwick] - [DataOut log ]"));
        EXPECT_EQ(listedDescriptions(), (QStringList{"first", "second", "third"}));
        checked = true;
        m_viewer.accept();
    });
    m_viewer.ShowEventLog(LogKindDataOut);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(m_viewer.isVisible());
}

TEST_F(EventViewerTest, theFreeShowEventLogOpensAViewerOfItsOwn)
{
    // The free function builds a viewer of its own. The timer finds that viewer among the visible
    // top-level widgets other than the fixture's, and closes it so the modal call can return.
    addSample();
    QString title;
    bool modal = false;
    QTimer::singleShot(0, &m_viewer, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* viewer = qobject_cast<dlgEvents*>(window);
            if (viewer && viewer != &m_viewer && viewer->isVisible()) {
                title = viewer->windowTitle();
                modal = QApplication::activeModalWidget() == viewer;
                viewer->close();
            }
        }
    });
    ShowEventLog(m_table, m_clock, m_messages, LogKindUpload);
    EXPECT_TRUE(modal);
    EXPECT_EQ(title, QStringLiteral("[Tarnwick] - [Upload log ]"));
}

TEST_F(EventViewerTest, datePickersStartAtTodayShownDayFirst)
{
    QStringList captions;
    for (const QLabel* label : m_viewer.findChildren<QLabel*>())
        captions << label->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("Date From :")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Date To :")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Transmission Message")));
    // The pickers start at today's date, and their inner line edit shows it day first.
    for (const char* name : {"DateFrom", "DateTo"}) {
        auto* picker = child<QDateEdit>(name);
        EXPECT_EQ(picker->date(), QDate(2014, 1, 5));
        EXPECT_EQ(picker->findChild<QLineEdit*>()->text(), QStringLiteral("05/01/2014")) << name;
    }
}

// --- The grid ---

TEST_F(EventViewerTest, gridShowsFiveColumnsWithTheDayFirst)
{
    // setLogKind loads the list without showing the viewer.
    addSample();
    m_viewer.setLogKind(LogKindDataOut);
    QStringList labels;
    for (int column = 0; column < grid()->model()->columnCount(); ++column)
        labels << grid()->model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(labels, (QStringList{"Date", "Time", "StoreProc", "Log activ", "Description"}));
    // Row 0 is the earliest of today's DataOut records, at 09:30:15. The stored 01/05/2014 is
    // shown as 05/01/2014.
    EXPECT_EQ(cell(0, EventLogModel::DateColumn), QStringLiteral("05/01/2014"));
    EXPECT_EQ(cell(0, EventLogModel::TimeColumn), QStringLiteral("09:30:15"));
    EXPECT_EQ(cell(0, EventLogModel::StoreColumn), QStringLiteral("K01"));
    EXPECT_EQ(cell(0, EventLogModel::LogKindColumn), QStringLiteral("DataOut"));

    // Widths follow the column's characters: 10, 12, 12, 12, 72.
    const QHeaderView* header = grid()->horizontalHeader();
    EXPECT_LT(header->sectionSize(EventLogModel::DateColumn), header->sectionSize(EventLogModel::TimeColumn));
    EXPECT_EQ(header->sectionSize(EventLogModel::TimeColumn),
              header->sectionSize(EventLogModel::StoreColumn));
    EXPECT_EQ(header->sectionSize(EventLogModel::TimeColumn),
              header->sectionSize(EventLogModel::LogKindColumn));
    // With 72 characters against 12, the Description column is six times as wide, so it must
    // exceed five widths.
    EXPECT_GT(header->sectionSize(EventLogModel::DescriptionColumn),
              5 * header->sectionSize(EventLogModel::TimeColumn));
}

TEST_F(EventViewerTest, errorRecordsHaveRedTextAndRowsAreBanded)
{
    // rows[] takes one cell from each of today's three DataOut records: first, second (the error)
    // and third.
    addSample();
    m_viewer.setLogKind(LogKindDataOut);
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    const QModelIndex rows[] = {grid()->model()->index(0, 4), grid()->model()->index(1, 0),
                                grid()->model()->index(2, 2)};
    EXPECT_FALSE(rows[0].data(Qt::ForegroundRole).isValid());
    // Only the error record gets a red foreground.
    EXPECT_EQ(rows[1].data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_FALSE(rows[2].data(Qt::ForegroundRole).isValid());
    EXPECT_FALSE(rows[0].data(Qt::BackgroundRole).isValid());
    // Only row 1 carries a background, the palette's Button colour; rows 0 and 2 leave it unset,
    // so the view's own colours apply.
    EXPECT_EQ(rows[1].data(Qt::BackgroundRole).value<QBrush>().color(), buttonFace);
    EXPECT_FALSE(rows[2].data(Qt::BackgroundRole).isValid());
}

TEST_F(EventViewerTest, theMemoShowsTheMessageOfTheCurrentRecord)
{
    addSample();
    // The viewer is shown so the rows have geometry to click.
    m_viewer.show();
    m_viewer.setLogKind(LogKindDataOut);
    auto* memo = child<QPlainTextEdit>("memMessage");
    EXPECT_TRUE(memo->isReadOnly());
    // The latest record ("third", without a message) is the current one.
    EXPECT_EQ(grid()->currentIndex().row(), 2);
    EXPECT_EQ(memo->toPlainText(), QString());
    clickRow(0);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("m-first"));
    clickRow(1);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("m-second"));
    clickRow(2);
    EXPECT_EQ(memo->toPlainText(), QString());
}

// --- Readability ---

TEST_F(EventViewerTest, opensScrolledToTheLatestRecord)
{
    // Sixty records one second apart from 08:00:00, so row 59 is the latest and far more rows
    // exist than fit in the viewport.
    for (int i = 0; i < 60; ++i)
        add(QDate(2014, 1, 5), QTime(8, 0, 0).addSecs(i), LogKindDataOut, false, QStringLiteral("step %1").arg(i));
    m_viewer.show();
    m_viewer.setLogKind(LogKindDataOut);
    const QModelIndex latest = grid()->model()->index(59, 0);
    EXPECT_EQ(grid()->currentIndex(), latest);
    EXPECT_TRUE(grid()->viewport()->rect().contains(grid()->visualRect(latest)));
    // The latest row must be fully visible and row 0 scrolled wholly out of view.
    EXPECT_FALSE(grid()->viewport()->rect().intersects(grid()->visualRect(grid()->model()->index(0, 0))));
}

// The viewer opens from a window with a bold font; no column may cut its text.
TEST_F(EventViewerTest, columnsHoldTheirWholeTextInTheFontUsed)
{
    // One record so the columns have content to size against. Its date, shown as 05/01/2014, has
    // the widest digits a real date can take here.
    add(QDate(2014, 1, 5), QTime(23, 59, 58), LogKindDataOut, true, QStringLiteral("done"));
    QWidget boldWindow;
    QFont bold = boldWindow.font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.5);
    boldWindow.setFont(bold);
    // The viewer is given the enlarged bold window as its parent.
    dlgEvents viewer(m_table, m_clock, m_messages, &boldWindow);
    viewer.setLogKind(LogKindDataOut);
    // sizeHintForColumn is public on QAbstractItemView but protected on QTableView, hence the cast
    // to the base class.
    auto* view = static_cast<QAbstractItemView*>(viewer.findChild<QTableView*>(QStringLiteral("wwDBGrid1")));
    auto* table = viewer.findChild<QTableView*>(QStringLiteral("wwDBGrid1"));
    ASSERT_EQ(table->model()->index(0, EventLogModel::DateColumn).data().toString(), QStringLiteral("05/01/2014"));
    // The Description column is left out; only the four fixed columns are checked against their
    // size hints.
    for (int column = 0; column < EventLogModel::DescriptionColumn; ++column)
        EXPECT_GE(table->columnWidth(column), view->sizeHintForColumn(column)) << column;
    // A full date drawn in the table's own font; the date column must be wider than that text.
    const int dateText = QFontMetrics(table->font()).horizontalAdvance(QStringLiteral("00/00/0000"));
    EXPECT_GT(table->columnWidth(EventLogModel::DateColumn), dateText);
}

TEST_F(EventViewerTest, clearLogAndTheTickAreReadable)
{
    m_viewer.show();
    m_viewer.setLogKind(LogKindDataOut);
    // Waits for the window to be exposed so that grabs return painted pixels.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_viewer));
    const DrawnColours clearLog = MeasureColours(DrawnImage(child<QPushButton>("lblClearLog")));
    EXPECT_GE(clearLog.contrast(), 4.5) << clearLog.strongest.name().toStdString() << " on "
                                        << clearLog.background.name().toStdString();

    // The tick is what differs between the ticked and the empty box; it must stand out from the box.
    auto* errors = child<QCheckBox>("chkErrors");
    QStyleOptionButton option;
    option.initFrom(errors);
    const QRect box = errors->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, errors);
    // The indicator is grabbed unchecked and then checked, both in RGB32 so pixel values compare
    // directly.
    const QImage empty = errors->grab(box).toImage().convertToFormat(QImage::Format_RGB32);
    errors->setChecked(true);
    const QImage ticked = errors->grab(box).toImage().convertToFormat(QImage::Format_RGB32);
    const QColor boxColour = MeasureColours(empty).background;
    // The search starts at 1.0, the ratio of a colour to itself. If no pixel differs, the check
    // fails.
    double tick = 1.0;
    for (int y = 0; y < ticked.height(); ++y) {
        for (int x = 0; x < ticked.width(); ++x) {
            // Only pixels that change when checked count as the tick, and each one is measured
            // against the empty box's background.
            if (ticked.pixel(x, y) != empty.pixel(x, y))
                tick = std::max(tick, ContrastRatio(boxColour, QColor(ticked.pixel(x, y))));
        }
    }
    EXPECT_GE(tick, 3.0);
    // The caption stays white on the window colour.
    EXPECT_EQ(errors->palette().color(QPalette::WindowText), QColor(Qt::white));
}

TEST_F(EventViewerTest, isBorderlessAndTitledWithoutADragHandle)
{
    // The title is shown in lblTitle because the frameless window has no system title bar.
    m_viewer.setLogKind(LogKindUpload);
    EXPECT_TRUE(m_viewer.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(child<QLabel>("lblTitle")->text(), QStringLiteral("[Tarnwick] - [Upload log ]"));
    m_viewer.show();
    QTest::mouseClick(child<QToolButton>("ImageButtonClose"), Qt::LeftButton);
    EXPECT_FALSE(m_viewer.isVisible());
}

// --- Filtering ---

TEST_F(EventViewerTest, theErrorCheckBoxListsOnlyErrorRecords)
{
    addSample();
    m_viewer.show();
    m_viewer.setLogKind(LogKindDataOut);
    auto* errors = child<QCheckBox>("chkErrors");
    EXPECT_EQ(errors->text(), QStringLiteral("Display error notifications"));

    // Ticking keeps only the error records of the current range. The memo follows the single
    // listed record, so it shows that record's message.
    QTest::mouseClick(errors, Qt::LeftButton);
    EXPECT_EQ(listedDescriptions(), QStringList{"second"});
    EXPECT_EQ(child<QPlainTextEdit>("memMessage")->toPlainText(), QStringLiteral("m-second"));
    QTest::mouseClick(errors, Qt::LeftButton);
    EXPECT_EQ(listedDescriptions(), (QStringList{"first", "second", "third"}));
}

TEST_F(EventViewerTest, theDateRangeMayStartInThePreviousMonth)
{
    addSample();
    m_viewer.show();
    m_viewer.setLogKind(LogKindDataOut);
    // Widening the start into December brings in the 25 December record. It sorts first and is
    // shown day first.
    setRange(QDate(2013, 12, 25), QDate(2014, 1, 5));
    EXPECT_EQ(listedDescriptions(), (QStringList{"25 Dec", "first", "second", "third"}));
    EXPECT_EQ(cell(0, EventLogModel::DateColumn), QStringLiteral("25/12/2013"));

    // No sample record falls in this range. The list empties and the memo clears with it.
    setRange(QDate(2014, 1, 6), QDate(2014, 1, 31));
    EXPECT_EQ(listedDescriptions(), QStringList());
    EXPECT_EQ(child<QPlainTextEdit>("memMessage")->toPlainText(), QString());
}

TEST_F(EventViewerTest, theDatesApplyOnlyWhenTheButtonIsPressed)
{
    addSample();
    m_viewer.show();
    m_viewer.setLogKind(LogKindDataOut);
    // The date change alone leaves today's three records listed; only the button applies it,
    // adding 25 December.
    child<QDateEdit>("DateFrom")->setDate(QDate(2013, 12, 1));
    EXPECT_EQ(listedDescriptions().size(), 3);
    QTest::mouseClick(child<QPushButton>("btnFilter"), Qt::LeftButton);
    EXPECT_EQ(listedDescriptions().size(), 4);
}

// --- Clearing ---

TEST_F(EventViewerTest, clearLogAsksFirstAndNoKeepsEverything)
{
    addSample();
    m_viewer.show();
    m_viewer.setLogKind(LogKindDataOut);
    auto* clear = child<QPushButton>("lblClearLog");
    EXPECT_EQ(clear->text(), QStringLiteral("[Clear log]"));

    // Answering No must leave all five stored rows and the three listed ones untouched.
    m_messages.setNextAnswer(MessageAnswer::No);
    QTest::mouseClick(clear, Qt::LeftButton);
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown().at(0).text, QStringLiteral("Are You Sure Want to Clear All ?"));
    EXPECT_EQ(m_messages.shown().at(0).icon, MessageIcon::Information);
    EXPECT_EQ(m_messages.shown().at(0).buttons, MessageButtons::YesNo);
    EXPECT_EQ(LogFileProbe(m_table.filePath()).rows().size(), 5);
    EXPECT_EQ(listedDescriptions().size(), 3);
}

TEST_F(EventViewerTest, clearLogDeletesTheWholeKindWhateverTheFilter)
{
    addSample();
    m_viewer.show();
    m_viewer.setLogKind(LogKindDataOut);
    // The filter lists only the error record, yet clearing must remove all four DataOut records.
    QTest::mouseClick(child<QCheckBox>("chkErrors"), Qt::LeftButton); // errors of today only
    ASSERT_EQ(listedDescriptions(), QStringList{"second"});

    m_messages.setNextAnswer(MessageAnswer::Yes);
    QTest::mouseClick(child<QPushButton>("lblClearLog"), Qt::LeftButton);
    // Only the DataIn record is left in the file.
    EXPECT_EQ(LogFileProbe(m_table.filePath()).column(QStringLiteral("PdxDesc")), QStringList{"in"});
    EXPECT_EQ(listedDescriptions(), QStringList());
}

TEST_F(EventViewerTest, aFailedClearShowsTheErrorAndKeepsTheRecords)
{
    addSample();
    m_viewer.show();
    m_viewer.setLogKind(LogKindDataOut);
    // The probe's own connection adds a trigger that aborts every delete with the text "locked".
    LogFileProbe(m_table.filePath())
        .exec(QStringLiteral(
            "CREATE TRIGGER keep BEFORE DELETE ON PdoxTbl BEGIN SELECT RAISE(ABORT, 'locked'); END"));

    m_messages.setNextAnswer(MessageAnswer::Yes);
    QTest::mouseClick(child<QPushButton>("lblClearLog"), Qt::LeftButton);
    // Message 0 is the confirmation and message 1 the failure, which carries the database's error
    // text.
    ASSERT_EQ(m_messages.shown().size(), 2);
    EXPECT_EQ(m_messages.shown().at(1).text, QStringLiteral("locked"));
    EXPECT_EQ(m_messages.shown().at(1).icon, MessageIcon::Error);
    EXPECT_EQ(LogFileProbe(m_table.filePath()).rows().size(), 5);
    EXPECT_EQ(listedDescriptions().size(), 3);
}

TEST(EventViewerWithoutTable, showsWhyItListsNothing)
{
    // No fixture here: the table is opened on a folder that was never created, so open fails and
    // lastError holds the reason.
    TempFolder folder;
    FixedClock clock;
    ScriptedMessageService messages;
    EventLogTable table;
    ASSERT_FALSE(table.open(folder.filePath(QStringLiteral("Data/Log/Tarnwick/2014M01"))));
    dlgEvents viewer(table, clock, messages);
    // Loading a kind reports that reason once, with an error icon, and leaves the grid empty.
    viewer.setLogKind(LogKindDownload);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().at(0).text, table.lastError());
    EXPECT_EQ(messages.shown().at(0).icon, MessageIcon::Error);
    EXPECT_EQ(viewer.findChild<QTableView*>(QStringLiteral("wwDBGrid1"))->model()->rowCount(), 0);
}

} // namespace
