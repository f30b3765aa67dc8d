/*
 * Drives the log window, which prints each record as a screen line and also appends it to the
 * event-log table. The fixture opens a real table in a temporary month folder, with the clock
 * fixed at 09:30:15 on 5 January 2014. The tests check the window's size, colour and edge, its
 * placement beside an owner dialog, the printed lines and stored rows, red error lines, markup
 * shown literally, clearing, hiding and reshowing. A further test covers a table that failed to
 * open, using a message double that notes the window's text whenever a box comes up.
 */
#include "log/EventLogTable.h"
#include "log/LogFileProbe.h"
#include "log/dlgMessage.h"

#include "app/frmMainMenu.h"
#include "support/DrawnColours.h"
#include "support/FixedClock.h"
#include "support/ScriptedMessageService.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// Notes what the log window showed when each message box came up.
class WindowWatchingMessages final : public MessageService
{
public:
    // Answers Ok to every request. It also keeps the window's text at that moment, which is empty
    // while no window is set.
    MessageAnswer show(const MessageRequest& request) override
    {
        shown.append(request);
        textAtShow.append(window ? window->logText() : QString());
        return MessageAnswer::Ok;
    }
    dlgMessage* window = nullptr;
    QList<MessageRequest> shown;
    QStringList textAtShow;
};

class MessageWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString folder = EventLogTable::MonthFolder(m_folder.path(), m_clock.today());
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(m_table.open(folder));
    }

    template <typename T> static T* child(QWidget* window, const char* name)
    {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    TempFolder m_folder;
    FixedClock m_clock{QDateTime(QDate(2014, 1, 5), QTime(9, 30, 15))};
    ScriptedMessageService m_messages;
    EventLogTable m_table;
};

TEST_F(MessageWindowTest, isABorderlessWindowOfTheMainWindowsSizeAndColour)
{
    dlgMessage window(m_table, m_clock, m_messages);
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    // The window starts at the main window's client size. Pixel (4,4) lies inside the 1-pixel
    // edge, so it shows the fill colour.
    EXPECT_EQ(window.size(), QSize(frmMainMenu::ClientWidth, frmMainMenu::ClientHeight));
    window.show();
    const QImage image = window.grab().toImage();
    EXPECT_EQ(image.pixelColor(4, 4), QColor(QStringLiteral("#004080")));
    auto* text = child<QTextEdit>(&window, "RichEdit1");
    EXPECT_TRUE(text->isReadOnly());
}

TEST_F(MessageWindowTest, isTitledAfterItsDialogEdgedAndOpensInsideTheScreen)
{
    QWidget dialog;
    dialog.setWindowTitle(QStringLiteral("[Tarnwick] - [Upload]"));
    dialog.setGeometry(40, 30, 300, 200);
    dialog.show();
    // Created with the dialog as parent, so the dialog owns it and deletes it. Its title is the
    // dialog's title followed by " - Log".
    auto* window = new dlgMessage(m_table, m_clock, m_messages, &dialog);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("[Tarnwick] - [Upload] - Log"));
    EXPECT_EQ(child<QLabel>(window, "lblTitle")->text(), window->windowTitle());
    // Adding a record shows the window; that is when it is placed.
    window->AddLogRecord(QStringLiteral("S01"), QStringLiteral("Upload"), 0, {}, QStringLiteral("Start"));
    ASSERT_TRUE(window->isVisible());
    const QRect area = window->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window->frameGeometry()));
    // Placed once: beside the dialog where the screen has room, else as far right as it goes.
    const QRect owner = dialog.frameGeometry();
    const int right = owner.right() + 1;
    // Example: if the dialog's frame ends at x 339, then right is 340. A window 800 wide goes
    // there only if the screen area reaches at least x 1139. Otherwise its right edge is pushed
    // flush with the screen's right.
    const QPoint expected = area.right() + 1 >= right + window->frameGeometry().width()
                                ? QPoint(right, owner.top())
                                : QPoint(area.right() + 1 - window->frameGeometry().width(), owner.top());
    EXPECT_EQ(window->pos(), expected);

    // A 1-pixel edge sets the window apart from a window of its colour behind it.
    const QImage image = window->grab().toImage();
    // Column 0 and the last column are the edge, so they differ from the fill colour; column 1 is
    // already fill.
    EXPECT_NE(image.pixelColor(0, 10), QColor(QStringLiteral("#004080")));
    EXPECT_NE(image.pixelColor(window->width() - 1, 300), QColor(QStringLiteral("#004080")));
    EXPECT_EQ(image.pixelColor(1, 300), QColor(QStringLiteral("#004080")));
}

TEST_F(MessageWindowTest, eachRecordWritesItsLineAndItsRecordAndShowsTheWindow)
{
    dlgMessage window(m_table, m_clock, m_messages);
    // Records go through the LogService interface, as a run would use it.
    LogService& log = window;
    EXPECT_FALSE(window.isVisible());

    log.AddLogRecord(QStringLiteral("S01"), LogKindDataOut, LogNormal, QStringLiteral("/p/Out/S01/Files"),
                     QStringLiteral("Package written"));
    // The clock moves one second so the second line and row carry 09:30:16.
    m_clock.set(QDateTime(QDate(2014, 1, 5), QTime(9, 30, 16)));
    log.AddLogRecord(QStringLiteral("S01"), LogKindDataOut, LogError,
                     QStringLiteral("[ProcessOut_APP_1] lost"), QStringLiteral("SELECT * From MAS_STOCK"));

    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.logText(), QStringLiteral("09:30:15  S01 [DataOut] Package written Normal\n"
                                               "09:30:16  S01 [DataOut] SELECT * From MAS_STOCK Error"));
    EXPECT_EQ(window.focusWidget(), child<QTextEdit>(&window, "RichEdit1"));
    // The fifth argument is both the printed text and PdxDesc, and the fourth goes to PdxMessage.
    // The date is stored month first.
    EXPECT_EQ(LogFileProbe(m_table.filePath()).rows(),
              (QList<QStringList>{{"1", "01/05/2014", "09:30:15", "S01", "DataOut", "Package written",
                                   "/p/Out/S01/Files", "F"},
                                  {"2", "01/05/2014", "09:30:16", "S01", "DataOut", "SELECT * From MAS_STOCK",
                                   "[ProcessOut_APP_1] lost", "T"}}));
    // With the table open, no message box comes up.
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

// An error line stands out in red that still reads on the text box; the lines around it do not.
TEST_F(MessageWindowTest, errorLinesAreDrawnInARedThatKeepsItsContrast)
{
    dlgMessage window(m_table, m_clock, m_messages);
    window.AddLogRecord(QStringLiteral("S01"), LogKindUpload, LogNormal, {}, QStringLiteral("Connect"));
    window.AddLogRecord(QStringLiteral("S01"), LogKindUpload, LogError, QStringLiteral("refused"),
                        QStringLiteral("Uploading P1"));
    window.AddLogRecord(QStringLiteral("S01"), LogKindUpload, LogNormal, {}, QStringLiteral("Disconnect"));
    auto* text = child<QTextEdit>(&window, "RichEdit1");
    // Lets pending layout and paint work run before the lines are grabbed.
    QCoreApplication::processEvents();

    // The strongest colour drawn on each line, against the box's background.
    const auto lineColours = [&](int line) {
        QTextCursor cursor(text->document()->findBlockByNumber(line));
        const QRect rect = text->cursorRect(cursor);
        // Each line's strip spans the viewport's width, at the height of the cursor in that text
        // block.
        const QRect row(0, rect.top(), text->viewport()->width(), rect.height());
        return MeasureColours(text->viewport()->grab(row).toImage().convertToFormat(QImage::Format_RGB32));
    };
    const auto isRed = [](const QColor& colour) {
        // Counts as red only when red is more than twice both green and blue.
        return colour.red() > 2 * colour.green() && colour.red() > 2 * colour.blue();
    };
    const DrawnColours error = lineColours(1);
    EXPECT_TRUE(isRed(error.strongest)) << error.strongest.name().toStdString();
    EXPECT_GE(error.contrast(), 4.5) << error.strongest.name().toStdString() << " on "
                                     << error.background.name().toStdString();
    for (const int normal : {0, 2}) {
        const DrawnColours colours = lineColours(normal);
        EXPECT_FALSE(isRed(colours.strongest)) << normal << ": " << colours.strongest.name().toStdString();
        EXPECT_GE(colours.contrast(), 4.5) << normal;
    }
}

TEST_F(MessageWindowTest, markupInADescriptionIsShownAsWritten)
{
    dlgMessage window(m_table, m_clock, m_messages);
    // The description holds angle brackets and an ampersand; the printed line must keep them as
    // written, not as formatting.
    const QString description = QStringLiteral("SELECT * From T Where A<B And <b>x</b> & y");
    window.AddLogRecord(QStringLiteral("S01"), LogKindDataIn, LogNormal, {}, description);
    EXPECT_EQ(window.logText(),
              QStringLiteral("09:30:15  S01 [DataIn] ") + description + QStringLiteral(" Normal"));
}

TEST_F(MessageWindowTest, clearingEmptiesTheTextButKeepsTheRecords)
{
    dlgMessage window(m_table, m_clock, m_messages);
    window.AddLogRecord(QStringLiteral("S01"), LogKindDataIn, LogNormal, {}, QStringLiteral("first store"));
    // Clearing empties only the printed text; both records stay in the table.
    window.ClearLogText();
    EXPECT_EQ(window.logText(), QString());
    window.AddLogRecord(QStringLiteral("S02"), LogKindDataIn, LogNormal, {}, QStringLiteral("second store"));
    EXPECT_EQ(window.logText(), QStringLiteral("09:30:15  S02 [DataIn] second store Normal"));
    EXPECT_EQ(LogFileProbe(m_table.filePath()).column(QStringLiteral("PdxDesc")),
              (QStringList{"first store", "second store"}));
}

TEST_F(MessageWindowTest, theCloseImageHidesTheWindowAndTheNextRecordShowsItAgain)
{
    auto* window = new dlgMessage(m_table, m_clock, m_messages);
    // The QPointer becomes null if the window is deleted. Flushing deferred deletes then shows
    // that the close button only hid the window.
    QPointer<dlgMessage> alive(window);
    window->AddLogRecord(QStringLiteral("S01"), LogKindUpload, LogNormal, {}, QStringLiteral("Connect"));
    ASSERT_TRUE(window->isVisible());

    QTest::mouseClick(child<QToolButton>(window, "ImageButtonClose"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(alive.isNull());
    EXPECT_FALSE(window->isVisible());

    // Text from before the hide is kept, and the new line follows it.
    window->AddLogRecord(QStringLiteral("S01"), LogKindUpload, LogNormal, {}, QStringLiteral("Put"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->logText(), QStringLiteral("09:30:15  S01 [Upload] Connect Normal\n"
                                                "09:30:15  S01 [Upload] Put Normal"));
    delete window;
}

TEST_F(MessageWindowTest, withoutATableEveryRecordIsReportedAfterItsScreenLine)
{
    EventLogTable closed;
    // Opening on a folder that does not exist fails, so every record write fails too.
    ASSERT_FALSE(closed.open(m_folder.filePath(QStringLiteral("missing/2014M01"))));
    WindowWatchingMessages messages;
    dlgMessage window(closed, m_clock, messages);
    // Set after construction, since the double needs the window to read its text.
    messages.window = &window;

    window.AddLogRecord(QStringLiteral("S01"), LogKindDownload, LogNormal, {}, QStringLiteral("Login"));
    window.AddLogRecord(QStringLiteral("S01"), LogKindDownload, LogError, {}, QStringLiteral("Get"));

    const QString first = QStringLiteral("09:30:15  S01 [Download] Login Normal");
    const QString second = QStringLiteral("09:30:15  S01 [Download] Get Error");
    ASSERT_EQ(messages.shown.size(), 2);
    for (const MessageRequest& request : messages.shown) {
        EXPECT_EQ(request.text, closed.lastError());
        EXPECT_EQ(request.icon, MessageIcon::None);
    }
    // At each message the window already held that record's line, so each line is printed before
    // its failure is reported.
    EXPECT_EQ(messages.textAtShow, (QStringList{first, first + QLatin1Char('\n') + second}));
    EXPECT_EQ(window.logText(), first + QLatin1Char('\n') + second);
    EXPECT_TRUE(window.isVisible());
}

} // namespace
