/*
 * Drives frmMainMenu against a temporary installation with a scripted message service and a fixed
 * clock. SetUp creates the stock and system database files from one small schema. open writes
 * Register.ini and Tarnwick.ini for the test, loads program values from the folder and builds the
 * AppContext that the window is created on. The message service answers each question with the
 * answer set beforehand and records every message, so tests check both the answers' effects and
 * the texts. The tests cover titles and pages for main and remote stores, the close question, the
 * side menu, the scheduler panel and timer, unattended jobs, and how each start-up failure is
 * reported.
 */
#include "app/frmMainMenu.h"

#include "data/Connection.h"
#include "data/dmDatabase.h"
#include "support/FixedClock.h"
#include "support/ScriptedMessageService.h"
#include "support/TempFolder.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// The stock and system databases of an installation, as far as start-up reads them.
const QString StartUpSchema = QStringLiteral(
    "CREATE TABLE POL_STATION (P_STORE VARCHAR(10) NOT NULL PRIMARY KEY, P_ACTIVE CHAR(1));\n"
    "CREATE TABLE MAS_STORE (M_CODE VARCHAR(10) NOT NULL PRIMARY KEY, M_DESC VARCHAR(40));\n"
    "INSERT INTO POL_STATION VALUES ('S001', 'T');\n"
    "INSERT INTO POL_STATION VALUES ('S002', 'O');\n"
    "INSERT INTO MAS_STORE VALUES ('S001', 'First store');\n");

class MainMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The polling folder is only a path at first; the start-up tests check whether the window
        // creates it.
        m_polling = m_folder.filePath(QStringLiteral("Polling"));
        // Both database files get the same tables: POL_STATION holds S001 marked 'T' and S002
        // marked 'O', and MAS_STORE describes only S001.
        for (const char* name : {"Data/DB/POSSTK.FDB", "Data/DB/POSSYS.FDB"})
            CopyTemplateDatabase(StartUpSchema, m_folder.filePath(QString::fromLatin1(name)));
    }

    // Runs a statement on the installation's stock database before the window starts.
    void changeStockDatabase(const QString& sql)
    {
        // Opens the stock database file directly, so a change made before open() is what the
        // window's start-up reads.
        Connection stock(QStringLiteral("QDBStock"));
        stock.setParams(TestConnectionParams(m_folder.filePath(QStringLiteral("Data/DB/POSSTK.FDB"))));
        stock.execute(sql);
    }

    std::unique_ptr<frmMainMenu> open(const QByteArray& registerIni, const QStringList& arguments = {},
                                      const QByteArray& mainIni = {})
    {
        m_folder.write(QStringLiteral("Register.ini"), registerIni);
        // mainIni comes first and the GENERAL section follows it; the leading newline keeps
        // [GENERAL] on its own line even when mainIni lacks a final newline, and every test's
        // polling folders go to m_polling.
        m_folder.write(QStringLiteral("Tarnwick.ini"), mainIni + "\n[GENERAL]\nPOLLING_PATH=" + m_polling.toUtf8() + "\n");
        m_values = LoadProgramValues(m_folder.path(), arguments);
        // The context is built from the fixture's values, messages and clock, so these must
        // outlive the window; start-up also stores its data module in m_context->database.
        m_context = std::make_unique<AppContext>(AppContext{m_values, m_messages, m_clock});
        return std::make_unique<frmMainMenu>(*m_context);
    }

    template <typename T>
    static T* child(QWidget* window, const char* name)
    {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        // A missing widget is recorded as a failure naming it, and the test goes on with whatever
        // findChild returned.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    TempFolder m_folder;
    QString m_polling;
    ScriptedMessageService m_messages;
    // 09:30:15 on 5 January 2014; this gives the 05/01/2014 and 09:30:15 labels, the 2014M01 log
    // folder and the scheduler's date arithmetic.
    FixedClock m_clock{QDateTime(QDate(2014, 1, 5), QTime(9, 30, 15))};
    ProgramValues m_values;
    std::unique_ptr<AppContext> m_context;
};

TEST_F(MainMenuTest, mainStoreShowsItsTitleStoreAndPage)
{
    auto window = open("[STORE]\nMAIN_STORE=Y\nDEFAULT_STORE=HQ\n");
    window->show();
    // With MAIN_STORE=Y the title carries the "[*]" prefix and "[Main Store]"; the remote title at
    // 358 has neither.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("[*][Main Store] - [v10.1.40.0]"));
    EXPECT_EQ(child<QLabel>(window.get(), "lblTitle")->text(), window->windowTitle());
    EXPECT_EQ(child<QLabel>(window.get(), "lblStore")->text(), QStringLiteral("Store : HQ"));
    EXPECT_EQ(child<QLabel>(window.get(), "lblDate")->text(), QStringLiteral("05/01/2014"));
    EXPECT_EQ(child<QLabel>(window.get(), "lblClock")->text(), QStringLiteral("09:30:15"));
    EXPECT_EQ(child<QStackedWidget>(window.get(), "PageControlAction")->currentWidget()->objectName(),
              QStringLiteral("TabMainStore"));
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window->size(), QSize(792, 573));
}

TEST_F(MainMenuTest, remoteStoreShowsTheRemotePageAndSchedulerTimes)
{
    // Tarnwick.ini sets only the download time, so the upload field shows 00:00:00.
    auto window = open("[STORE]\nMAIN_STORE=N\nDEFAULT_STORE=S01\nINFORMATION_CENTER=0\n", {},
                       "[TIME_SCHEDULER]\nDOWNLOAD_TIME_AT=06:15:00\n");
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("[Remote Store] - [v10.1.40.0]"));
    EXPECT_EQ(child<QStackedWidget>(window.get(), "PageControlAction")->currentWidget()->objectName(),
              QStringLiteral("TabRemoteStore"));
    EXPECT_EQ(child<QLineEdit>(window.get(), "edtDownloadTime")->text(), QStringLiteral("06:15:00"));
    EXPECT_EQ(child<QLineEdit>(window.get(), "edtUploadTime")->text(), QStringLiteral("00:00:00"));
}

TEST_F(MainMenuTest, closeAsksFirstAndOnlyYesCloses)
{
    auto window = open("[STORE]\nMAIN_STORE=Y\n");
    window->show();
    auto* close = child<QToolButton>(window.get(), "ImageButtonClose");

    m_messages.setNextAnswer(MessageAnswer::No);
    QTest::mouseClick(close, Qt::LeftButton);
    // The No answer leaves the window open; exactly one question was asked.
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown().at(0).text, QStringLiteral("Are you sure want to Close ?"));
    EXPECT_EQ(m_messages.shown().at(0).icon, MessageIcon::Information);
    EXPECT_EQ(m_messages.shown().at(0).buttons, MessageButtons::YesNo);
    EXPECT_TRUE(window->isVisible());

    m_messages.setNextAnswer(MessageAnswer::Yes);
    QTest::mouseClick(close, Qt::LeftButton);
    // The second click gets the Yes answer set just before it and closes the window.
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainMenuTest, nothingReactsWhileTheSchedulerRuns)
{
    auto window = open("[STORE]\nMAIN_STORE=Y\n");
    window->show();
    child<QPushButton>(window.get(), "BitBtn2")->setEnabled(true); // "Stop" enabled: the scheduler runs
    // schedulerRunning follows the Stop button's enabled state, which is why enabling BitBtn2 is
    // enough to simulate a running scheduler.
    ASSERT_TRUE(window->schedulerRunning());

    QTest::mouseClick(child<QToolButton>(window.get(), "ImageButtonClose"), Qt::LeftButton);
    window->Panel0x2Click(MenuRow::TimeScheduler);
    // Neither the close button nor the Time Scheduler row asked anything or changed the window.
    EXPECT_TRUE(m_messages.shown().isEmpty());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->schedulerPanelShowsNext());
}

TEST_F(MainMenuTest, sideMenuRowsHighlightAndSlide)
{
    auto window = open("[STORE]\nMAIN_STORE=Y\n");
    window->show();
    EXPECT_TRUE(window->sideMenuShowsNext());
    QTest::mouseClick(child<QPushButton>(window.get(), "btnSlideMenu"), Qt::LeftButton);
    // The slide button changes the side menu from showing its next state to not showing it.
    EXPECT_FALSE(window->sideMenuShowsNext());

    auto* upload = child<QFrame>(window.get(), "Panel0x5");
    // A synthetic mouse move at (5,5) in the row's panel is sent to its label; hovering the label
    // must highlight only Panel0x5, with #000080 in its style sheet.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), upload->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(child<QLabel>(window.get(), "Label0x5"), &move);
    EXPECT_TRUE(upload->styleSheet().contains(QStringLiteral("#000080")));
    EXPECT_FALSE(child<QFrame>(window.get(), "Panel0x2")->styleSheet().contains(QStringLiteral("#000080")));
    EXPECT_FALSE(child<QFrame>(window.get(), "Panel0x1")->styleSheet().contains(QStringLiteral("#000080")));

    // "Time Scheduler" brings the scheduler panel and takes the side menu away.
    window->Panel0x2Click(MenuRow::TimeScheduler);
    // The scheduler panel slides in and the side menu returns to its starting state.
    EXPECT_FALSE(window->schedulerPanelShowsNext());
    EXPECT_TRUE(window->sideMenuShowsNext());
}

TEST_F(MainMenuTest, schedulerStartAsksWritesTheTimesAndLocksUntilStop)
{
    auto window = open("[STORE]\nMAIN_STORE=Y\n", {}, "[TIME_SCHEDULER]\nDOWNLOAD_TIME_AT=09:00:00\n");
    window->show();
    auto* start = child<QPushButton>(window.get(), "BitBtn1");
    auto* stop = child<QPushButton>(window.get(), "BitBtn2");
    auto* uploadTime = child<QLineEdit>(window.get(), "edtUploadTime");
    auto* downloadDate = child<QDateEdit>(window.get(), "dtpDownload");
    uploadTime->setText(QStringLiteral("22:30:00"));

    m_messages.setNextAnswer(MessageAnswer::No);
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(m_messages.shown().at(0).text, QStringLiteral("Are you sure want to start [Scheduler] ?"));
    EXPECT_FALSE(window->schedulerRunning());
    // After the No answer the upload time has not been written to Tarnwick.ini.
    EXPECT_FALSE(m_values.mainIni->keyExists(QStringLiteral("TIME_SCHEDULER"), QStringLiteral("UPLOAD_TIME_AT")));

    QTest::mouseClick(start, Qt::LeftButton); // answered Yes
    EXPECT_TRUE(window->schedulerRunning());
    EXPECT_FALSE(start->isEnabled());
    EXPECT_FALSE(uploadTime->isEnabled());
    // Starting writes the upload time typed at 428 into the ini file and locks Start and the time
    // field.
    EXPECT_EQ(m_values.mainIni->readString(QStringLiteral("TIME_SCHEDULER"), QStringLiteral("UPLOAD_TIME_AT")),
              QStringLiteral("22:30:00"));
    // 09:00 had passed at 09:30 on the 5th: the download runs on the 6th.
    EXPECT_EQ(downloadDate->date(), QDate(2014, 1, 6));

    // One tick at 09:00:03 on the 6th, past the 09:00:00 download moment, runs the download and
    // moves its date on to the 7th; the schedule clock label shows the tick's time.
    m_clock.set(QDateTime(QDate(2014, 1, 6), QTime(9, 0, 3)));
    window->TimerScheduleTimer();
    EXPECT_EQ(downloadDate->date(), QDate(2014, 1, 7));
    EXPECT_EQ(child<QLabel>(window.get(), "lblScheduleClock")->text(), QStringLiteral("06/01/2014 09:00:03"));

    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_FALSE(window->schedulerRunning());
    EXPECT_TRUE(start->isEnabled());
    // Stop unlocks the controls that Start locked.
    EXPECT_TRUE(uploadTime->isEnabled());
}

TEST_F(MainMenuTest, anUnattendedJobEndsTheProgramWithoutAQuestion)
{
    auto window = open("[STORE]\nMAIN_STORE=Y\n", {QStringLiteral("-Jno_such_job")});
    window->show();
    EXPECT_TRUE(window->isVisible());
    // Polls for up to 5000 ms until the window has closed itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

TEST_F(MainMenuTest, startUpMakesTheDataModuleAndEveryStationsPollingFolders)
{
    auto window = open("[STORE]\nMAIN_STORE=Y\n");
    window->show();
    ASSERT_NE(m_context->database, nullptr);
    EXPECT_TRUE(m_context->database->storeMaster().isOpen());
    // The log folder is named from the clock's year and month, giving 2014M01 for January 2014.
    EXPECT_TRUE(QFileInfo(m_folder.filePath(QStringLiteral("Data/Log/Tarnwick/2014M01"))).isDir());
    // Checks one folder from each station: S001, marked 'T', gets In/S001/Files, and S002, marked
    // 'O', gets Out/S002/Sent.
    for (const QString& folder : {QStringLiteral("/In/S001/Files"), QStringLiteral("/Out/S002/Sent")})
        EXPECT_TRUE(QFileInfo(m_polling + folder).isDir()) << folder.toStdString();
    EXPECT_TRUE(m_messages.shown().isEmpty());
    window.reset();
    // Destroying the window clears the data module it placed in the context.
    EXPECT_EQ(m_context->database, nullptr);
}

TEST_F(MainMenuTest, aFailingStationQueryIsShownAndTheLastStepsAreSkipped)
{
    // With POL_STATION dropped, the station query fails; the error names the table, no page is
    // shown, the download time stays 00:00:00 despite the ini value, and no polling folder is
    // created.
    changeStockDatabase(QStringLiteral("DROP TABLE POL_STATION"));
    auto window = open("[STORE]\nMAIN_STORE=Y\n", {}, "[TIME_SCHEDULER]\nDOWNLOAD_TIME_AT=06:15:00\n");
    window->show();
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown().at(0).icon, MessageIcon::Error);
    EXPECT_TRUE(m_messages.shown().at(0).text.contains(QStringLiteral("POL_STATION")));
    EXPECT_FALSE(child<QWidget>(window.get(), "TabMainStore")->isVisible());
    EXPECT_FALSE(child<QWidget>(window.get(), "TabRemoteStore")->isVisible());
    EXPECT_EQ(child<QLineEdit>(window.get(), "edtDownloadTime")->text(), QStringLiteral("00:00:00"));
    EXPECT_FALSE(QFileInfo::exists(m_polling));
}

TEST_F(MainMenuTest, aPollingFolderThatCannotBeMadeIsShownAndTheLastStepsAreSkipped)
{
    // A station code with "../" makes the In folder path leave its folder; the message names the
    // path and the code, and neither page is shown.
    changeStockDatabase(QStringLiteral("INSERT INTO POL_STATION VALUES ('../x', 'T')"));
    auto window = open("[STORE]\nMAIN_STORE=N\n");
    window->show();
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_TRUE(m_messages.texts().first().startsWith(QStringLiteral("Cannot create ") + m_polling +
                                                      QStringLiteral("/In/../x/Files: the station code \"../x\"")))
        << m_messages.texts().first().toStdString();
    EXPECT_FALSE(child<QWidget>(window.get(), "TabMainStore")->isVisible());
    EXPECT_FALSE(child<QWidget>(window.get(), "TabRemoteStore")->isVisible());
    EXPECT_FALSE(QFileInfo::exists(m_folder.filePath(QStringLiteral("x"))));
}

TEST_F(MainMenuTest, aDataModuleFailureIsShownAndStartUpGoesOn)
{
    // A file occupying Data/Log/Tarnwick stops the log folder from being created. Unlike the
    // station failures above, start-up still selects the main page and creates the polling
    // folders.
    m_folder.write(QStringLiteral("Data/Log/Tarnwick"), "a file where the folder belongs");
    auto window = open("[STORE]\nMAIN_STORE=Y\n");
    window->show();
    EXPECT_EQ(m_messages.texts(),
              QStringList{QStringLiteral("Cannot create ") + m_folder.filePath(QStringLiteral("Data/Log/Tarnwick"))});
    EXPECT_EQ(child<QStackedWidget>(window.get(), "PageControlAction")->currentWidget()->objectName(),
              QStringLiteral("TabMainStore"));
    EXPECT_TRUE(QFileInfo(m_polling + QStringLiteral("/In/S001/Files")).isDir());
}

TEST_F(MainMenuTest, withoutAJobTheWindowStaysOpen)
{
    auto window = open("[STORE]\nMAIN_STORE=Y\n");
    window->show();
    // With no -J argument, the window is still open after 1.5 s.
    QTest::qWait(1500);
    EXPECT_TRUE(window->isVisible());
}

} // namespace
