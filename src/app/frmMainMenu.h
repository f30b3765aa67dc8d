#pragma once

#include "base/AppContext.h"
#include "app/Scheduler.h"
#include "app/TransferChain.h"
#include "base/CancelToken.h"

#include <QWidget>

#include <array>
#include <memory>

class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace tarnwick {

class dmDatabase;

// Who asks for a chain or for closing: a person, the scheduler, or the unattended job timer.
enum class Caller { User, Scheduler, JobTimer };

// Rows of the side menu, top to bottom.
enum class MenuRow { Settings, StoreOptions, DataSendOut, DataSendIn, Upload, Download, SetupTools, TimeScheduler };

// The borderless main window: title, side menu, action pages, scheduler panel and status bar.
class frmMainMenu final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmMainMenu)

public:
    explicit frmMainMenu(AppContext& context, QWidget* parent = nullptr);
    ~frmMainMenu() override;

    static constexpr int ClientWidth = 792;
    static constexpr int ClientHeight = 573;
    static constexpr int MenuRowHeight = 41;

    // Side-menu click, shared by every row and its caption; ignored while the scheduler runs.
    void Panel0x2Click(MenuRow row);
    // Action buttons: Store Options, the send-out-and-upload chain, the download-and-send-in chain.
    void ImageBtn1x1Click();
    void ImageBtn1x2Click(Caller caller = Caller::User);
    void ImageBtn1x3Click(Caller caller = Caller::User);
    void ImageButtonCloseClick(Caller caller = Caller::User);
    // The "..." button.
    void slideSideMenu();
    void slideSchedulerPanel();

    bool schedulerRunning() const;
    bool sideMenuShowsNext() const { return m_sideMenuShowNext; }
    bool schedulerPanelShowsNext() const { return m_schedulerPanelShowNext; }
    // Scheduler panel: "Start", "Stop" and the tick of every second.
    void BitBtn1Click();
    void BitBtn2Click();
    void TimerScheduleTimer();
    // The job timer's one shot: run the command-line job's chain, then end the program.
    void TimerJobCodeTimer();
    // The unattended job's exit code (see JobExitCode); 0 before the job timer has fired.
    int jobExitCode() const { return m_jobExitCode; }
    // What the last chain left behind; a chain running now ignores another one's start.
    const ChainOutcome& lastChain() const { return m_lastChain; }
    bool chainRunning() const { return m_chainRunning; }
    // The status bar's line on the last chain ("lblChainOutcome"; see ChainOutcomeLine).
    QString chainOutcomeText() const;
    // A stop signal: a running chain or dialog is asked to stop at its next safe point, and the
    // window closes without asking, ending the program.
    void stopBySignal(const QString& reason);
    bool stoppedBySignal() const { return m_chainStop.requested(); }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void buildSideMenu();
    void buildActionPages();
    void buildSchedulerPanel();
    void buildStatusBar();
    void FormCreate();
    void updateClock();
    void highlightRow(int row);
    void runChain(TransferChain chain);
    void showChainOutcome();
    void setSchedulerFieldsLocked(bool locked);

    AppContext& m_context;
    std::unique_ptr<dmDatabase> m_database;
    bool m_sideMenuShowNext = true;
    bool m_schedulerPanelShowNext = true;

    QLabel* m_title = nullptr;
    QToolButton* m_close = nullptr;
    QToolButton* m_minimize = nullptr;
    QPushButton* m_slideButton = nullptr;
    QStackedWidget* m_actionPages = nullptr;
    QWidget* m_mainStorePage = nullptr;
    QWidget* m_remoteStorePage = nullptr;
    QFrame* m_sideMenu = nullptr;
    std::array<QFrame*, 8> m_menuRows{};
    QFrame* m_schedulerPanel = nullptr;
    QLabel* m_schedulerClock = nullptr;
    QDateEdit* m_downloadDate = nullptr;
    QLineEdit* m_downloadTime = nullptr;
    QDateEdit* m_uploadDate = nullptr;
    QLineEdit* m_uploadTime = nullptr;
    QPushButton* m_schedulerStart = nullptr;
    QPushButton* m_schedulerStop = nullptr;
    QLabel* m_storeLabel = nullptr;
    QLabel* m_chainLabel = nullptr;
    QLabel* m_dateLabel = nullptr;
    QLabel* m_clockLabel = nullptr;
    QTimer* m_clockTimer = nullptr;
    QTimer* m_jobTimer = nullptr;
    QTimer* m_scheduleTimer = nullptr;
    Scheduler m_scheduler;
    bool m_chainRunning = false;
    CancelToken m_chainStop;
    ChainOutcome m_lastChain;
    int m_jobExitCode = 0;
};

} // namespace tarnwick
