#include "app/frmMainMenu.h"

#include "support/FixedClock.h"
#include "support/ScriptedMessageService.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QDateEdit>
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

class MainMenuTest : public ::testing::Test
{
protected:
    std::unique_ptr<frmMainMenu> open(const QByteArray& registerIni, const QStringList& arguments = {},
                                      const QByteArray& mainIni = {})
    {
        m_folder.write(QStringLiteral("Register.ini"), registerIni);
        if (!mainIni.isEmpty())
            m_folder.write(QStringLiteral("Tarnwick.ini"), mainIni);
        m_values = LoadProgramValues(m_folder.path(), arguments);
        m_context = std::make_unique<AppContext>(AppContext{m_values, m_messages, m_clock});
        return std::make_unique<frmMainMenu>(*m_context);
    }

    template <typename T>
    static T* child(QWidget* window, const char* name)
    {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    TempFolder m_folder;
    ScriptedMessageService m_messages;
    FixedClock m_clock{QDateTime(QDate(2014, 1, 5), QTime(9, 30, 15))};
    ProgramValues m_values;
    std::unique_ptr<AppContext> m_context;
};

TEST_F(MainMenuTest, mainStoreShowsItsTitleStoreAndPage)
{
    auto window = open("[STORE]\nMAIN_STORE=Y\nDEFAULT_STORE=HQ\n");
    window->show();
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
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown().at(0).text, QStringLiteral("Are you sure want to Close ?"));
    EXPECT_EQ(m_messages.shown().at(0).icon, MessageIcon::Information);
    EXPECT_EQ(m_messages.shown().at(0).buttons, MessageButtons::YesNo);
    EXPECT_TRUE(window->isVisible());

    m_messages.setNextAnswer(MessageAnswer::Yes);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainMenuTest, nothingReactsWhileTheSchedulerRuns)
{
    auto window = open("[STORE]\nMAIN_STORE=Y\n");
    window->show();
    child<QPushButton>(window.get(), "BitBtn2")->setEnabled(true); // "Stop" enabled: the scheduler runs
    ASSERT_TRUE(window->schedulerRunning());

    QTest::mouseClick(child<QToolButton>(window.get(), "ImageButtonClose"), Qt::LeftButton);
    window->Panel0x2Click(MenuRow::TimeScheduler);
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
    EXPECT_FALSE(window->sideMenuShowsNext());

    auto* upload = child<QFrame>(window.get(), "Panel0x5");
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), upload->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(child<QLabel>(window.get(), "Label0x5"), &move);
    EXPECT_TRUE(upload->styleSheet().contains(QStringLiteral("#000080")));
    EXPECT_FALSE(child<QFrame>(window.get(), "Panel0x2")->styleSheet().contains(QStringLiteral("#000080")));
    EXPECT_FALSE(child<QFrame>(window.get(), "Panel0x1")->styleSheet().contains(QStringLiteral("#000080")));

    // "Time Scheduler" brings the scheduler panel and takes the side menu away.
    window->Panel0x2Click(MenuRow::TimeScheduler);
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
    EXPECT_FALSE(m_values.mainIni->keyExists(QStringLiteral("TIME_SCHEDULER"), QStringLiteral("UPLOAD_TIME_AT")));

    QTest::mouseClick(start, Qt::LeftButton); // answered Yes
    EXPECT_TRUE(window->schedulerRunning());
    EXPECT_FALSE(start->isEnabled());
    EXPECT_FALSE(uploadTime->isEnabled());
    EXPECT_EQ(m_values.mainIni->readString(QStringLiteral("TIME_SCHEDULER"), QStringLiteral("UPLOAD_TIME_AT")),
              QStringLiteral("22:30:00"));
    // 09:00 had passed at 09:30 on the 5th: the download runs on the 6th.
    EXPECT_EQ(downloadDate->date(), QDate(2014, 1, 6));

    m_clock.set(QDateTime(QDate(2014, 1, 6), QTime(9, 0, 3)));
    window->TimerScheduleTimer();
    EXPECT_EQ(downloadDate->date(), QDate(2014, 1, 7));
    EXPECT_EQ(child<QLabel>(window.get(), "lblScheduleClock")->text(), QStringLiteral("06/01/2014 09:00:03"));

    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_FALSE(window->schedulerRunning());
    EXPECT_TRUE(start->isEnabled());
    EXPECT_TRUE(uploadTime->isEnabled());
}

TEST_F(MainMenuTest, anUnattendedJobEndsTheProgramWithoutAQuestion)
{
    auto window = open("[STORE]\nMAIN_STORE=Y\n", {QStringLiteral("-Jno_such_job")});
    window->show();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

TEST_F(MainMenuTest, withoutAJobTheWindowStaysOpen)
{
    auto window = open("[STORE]\nMAIN_STORE=Y\n");
    window->show();
    QTest::qWait(1500);
    EXPECT_TRUE(window->isVisible());
}

} // namespace
