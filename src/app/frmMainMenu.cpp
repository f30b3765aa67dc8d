/*
 * Main window: a frameless fixed-size window with action pages for a main or remote store, a side
 * menu and scheduler panel that slide in, and a status bar with store, date, clock and the last
 * chain's outcome. The constructor builds the widgets, then FormCreate opens the data module and
 * publishes it through m_context.database. Action buttons, the scheduler's callback and the job
 * timer all start chains through runChain, which m_chainRunning keeps to one at a time, with the
 * outcome kept in m_lastChain. While the scheduler or a chain runs, the menu, store options and
 * close do nothing.
 */
#include "app/frmMainMenu.h"

#include "app/WindowChain.h"
#include "app/dlgSetupTools.h"
#include "chrome/CloseImage.h"
#include "chrome/ErrorColour.h"
#include "chrome/WindowDrag.h"
#include "data/dmDatabase.h"
#include "drive/dlgDownload.h"
#include "drive/dlgUpload.h"
#include "registry/dlgStoreOptions.h"
#include "sendin/dlgProcessIn.h"
#include "sendout/dlgProcessOut.h"

#include <QApplication>
#include <QColor>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace tarnwick {

namespace {

const QString WindowColour = QStringLiteral("#004080");
const QString HoverColour = QStringLiteral("#000080");
// Height of the title label and also the side of the square close and minimize buttons.
constexpr int TitleHeight = 25;
constexpr int StatusBarHeight = 22;
const QColor StatusBarColour(0x00, 0x30, 0x60);
// Hidden, the side menu sits at x = ClientWidth, just past the right edge; shown, it ends at x =
// ClientWidth - 200.
constexpr int SideMenuWidth = 200;
// Hidden, the panel sits at y = ClientHeight; shown, it ends just above the status bar.
constexpr int SchedulerPanelHeight = 150;
constexpr int SlideMilliseconds = 250;

// Index i is row i of the side menu and is cast to MenuRow in eventFilter, so this order must
// match MenuRow's values; row 0 is the menu's heading, not a choice.
const std::array<QString, 8> MenuCaptions = {
    QStringLiteral("Settings"),     QStringLiteral("Store Options"), QStringLiteral("Data Send Out"),
    QStringLiteral("Data Send In"), QStringLiteral("Upload"),        QStringLiteral("Download"),
    QStringLiteral("Setup Tools"),  QStringLiteral("Time Scheduler")};

// The frame takes the given colour and every label in it white bold text; a row is restyled with
// this on each hover change.
QString rowStyle(const QString& colour)
{
    return QStringLiteral("QFrame { background: %1; } QLabel { color: white; font: bold 10pt \"Tahoma\"; }")
        .arg(colour);
}

QPushButton* actionButton(QWidget* page, const QString& objectName, const QString& caption,
                          QStyle::StandardPixmap icon)
{
    auto* button = new QPushButton(page);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setIcon(page->style()->standardIcon(icon));
    button->setIconSize(QSize(48, 48));
    button->setMinimumSize(200, 200);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: white; font: bold 11pt \"Tahoma\"; "
                       "background: #0b5394; border: 2px solid #6fa8dc; border-radius: 8px; }"
                       "QPushButton:hover { background: #000080; }"));
    return button;
}

} // namespace

// For its Download job the scheduler runs the download chain, for any other the send-out chain, as
// Caller::Scheduler so a running scheduler does not block its own runs.
frmMainMenu::frmMainMenu(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_scheduler([this](Scheduler::Job job) {
          if (job == Scheduler::Job::Download)
              ImageBtn1x3Click(Caller::Scheduler);
          else
              ImageBtn1x2Click(Caller::Scheduler);
      })
{
    setObjectName(QStringLiteral("frmMainMenu"));
    buildWindow();
    FormCreate();
}

// The shared pointer is cleared only if it still points at this window's module, so the context
// does not keep a pointer to the module that m_database destroys.
frmMainMenu::~frmMainMenu()
{
    if (m_context.database == m_database.get())
        m_context.database = nullptr;
}

void frmMainMenu::buildWindow()
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // All children below are placed by absolute geometry inside this fixed size.
    setFixedSize(ClientWidth, ClientHeight);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("QWidget#frmMainMenu { background: %1; }").arg(WindowColour));
    QFont windowFont(QStringLiteral("Tahoma"));
    windowFont.setBold(true);
    setFont(windowFont);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    m_title->setGeometry(0, 0, ClientWidth, TitleHeight);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(
        QStringLiteral("background: %1; color: white; font: bold 10pt \"Verdana\";").arg(WindowColour));
    MakeWindowDraggableBy(m_title);

    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("ImageButtonClose"));
    m_close->setIcon(CloseImage());
    m_close->setAutoRaise(true);
    m_close->setGeometry(ClientWidth - TitleHeight, 0, TitleHeight, TitleHeight);
    connect(m_close, &QToolButton::clicked, this, [this] { ImageButtonCloseClick(Caller::User); });

    m_minimize = new QToolButton(this);
    m_minimize->setObjectName(QStringLiteral("ImageButtonMinimize"));
    m_minimize->setIcon(style()->standardIcon(QStyle::SP_TitleBarMinButton));
    m_minimize->setAutoRaise(true);
    m_minimize->setGeometry(ClientWidth - 2 * TitleHeight, 0, TitleHeight, TitleHeight);
    // Built but hidden; a click would hide the whole window, not minimize it.
    m_minimize->setVisible(false);
    connect(m_minimize, &QToolButton::clicked, this, &QWidget::hide);

    m_slideButton = new QPushButton(QStringLiteral("..."), this);
    m_slideButton->setObjectName(QStringLiteral("btnSlideMenu"));
    m_slideButton->setGeometry(ClientWidth - 40, TitleHeight + 6, 32, 20);
    connect(m_slideButton, &QPushButton::clicked, this, &frmMainMenu::slideSideMenu);

    // Creation order sets stacking: the side menu, made after the scheduler panel, lies above it;
    // both slide functions also raise their own panel.
    buildActionPages();
    buildSchedulerPanel();
    buildSideMenu();
    buildStatusBar();

    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(QStringLiteral("TimerClock"));
    // One-second ticks for the status bar clock and, below, for the scheduler; both start now.
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &frmMainMenu::updateClock);
    m_clockTimer->start();

    m_scheduleTimer = new QTimer(this);
    m_scheduleTimer->setObjectName(QStringLiteral("TimerSchedule"));
    m_scheduleTimer->setInterval(1000);
    connect(m_scheduleTimer, &QTimer::timeout, this, &frmMainMenu::TimerScheduleTimer);
    m_scheduleTimer->start();

    m_jobTimer = new QTimer(this);
    m_jobTimer->setObjectName(QStringLiteral("TimerJobCode"));
    m_jobTimer->setInterval(1000);
    // Connected but not started: showEvent starts it only when the command line names a job, so
    // the job runs after the window is first shown.
    connect(m_jobTimer, &QTimer::timeout, this, &frmMainMenu::TimerJobCodeTimer);
}

void frmMainMenu::buildActionPages()
{
    m_actionPages = new QStackedWidget(this);
    m_actionPages->setObjectName(QStringLiteral("PageControlAction"));
    // Fills the space from 40 px under the title down to the status bar.
    m_actionPages->setGeometry(0, TitleHeight + 40, ClientWidth,
                               ClientHeight - TitleHeight - 40 - StatusBarHeight);

    m_mainStorePage = new QWidget(m_actionPages);
    m_mainStorePage->setObjectName(QStringLiteral("TabMainStore"));
    auto* mainLayout = new QHBoxLayout(m_mainStorePage);
    auto* storeOptions = actionButton(m_mainStorePage, QStringLiteral("ImageBtn1x1"),
                                      QStringLiteral("Store Options"), QStyle::SP_FileDialogDetailedView);
    auto* mainOut = actionButton(m_mainStorePage, QStringLiteral("ImageBtn1x2"),
                                 QStringLiteral("Data Send Out\n&& Upload"), QStyle::SP_ArrowUp);
    auto* mainIn = actionButton(m_mainStorePage, QStringLiteral("ImageBtn1x3"),
                                QStringLiteral("Download\n&& Data Send In"), QStyle::SP_ArrowDown);
    for (QPushButton* button : {storeOptions, mainOut, mainIn})
        mainLayout->addWidget(button);
    connect(storeOptions, &QPushButton::clicked, this, &frmMainMenu::ImageBtn1x1Click);
    connect(mainOut, &QPushButton::clicked, this, [this] { ImageBtn1x2Click(Caller::User); });
    connect(mainIn, &QPushButton::clicked, this, [this] { ImageBtn1x3Click(Caller::User); });

    m_remoteStorePage = new QWidget(m_actionPages);
    m_remoteStorePage->setObjectName(QStringLiteral("TabRemoteStore"));
    auto* remoteLayout = new QHBoxLayout(m_remoteStorePage);
    auto* remoteOut = actionButton(m_remoteStorePage, QStringLiteral("ImageBtn2x2"),
                                   QStringLiteral("Data Send Out\n&& Upload"), QStyle::SP_ArrowUp);
    auto* remoteIn = actionButton(m_remoteStorePage, QStringLiteral("ImageBtn2x3"),
                                  QStringLiteral("Download\n&& Data Send In"), QStyle::SP_ArrowDown);
    remoteLayout->addWidget(remoteOut);
    remoteLayout->addWidget(remoteIn);
    // The remote page has no Store Options button; its two buttons run the same chains as those of
    // the main page.
    connect(remoteOut, &QPushButton::clicked, this, [this] { ImageBtn1x2Click(Caller::User); });
    connect(remoteIn, &QPushButton::clicked, this, [this] { ImageBtn1x3Click(Caller::User); });

    // Until start-up chooses a page, an empty one is shown.
    auto* noPage = new QWidget(m_actionPages);
    noPage->setObjectName(QStringLiteral("TabNone"));
    m_actionPages->addWidget(noPage);
    m_actionPages->addWidget(m_mainStorePage);
    m_actionPages->addWidget(m_remoteStorePage);
}

void frmMainMenu::buildSideMenu()
{
    m_sideMenu = new QFrame(this);
    m_sideMenu->setObjectName(QStringLiteral("PanelSideMenu"));
    // Starts just past the right edge, hidden until slideSideMenu moves it in; its height is one
    // row per caption.
    m_sideMenu->setGeometry(ClientWidth, TitleHeight + 30, SideMenuWidth,
                            MenuRowHeight * int(MenuCaptions.size()));
    m_sideMenu->setStyleSheet(rowStyle(WindowColour));
    for (int i = 0; i < int(MenuCaptions.size()); ++i) {
        auto* row = new QFrame(m_sideMenu);
        row->setObjectName(QStringLiteral("Panel0x%1").arg(i + 1));
        row->setGeometry(0, i * MenuRowHeight, SideMenuWidth, MenuRowHeight);
        row->setMouseTracking(true);
        row->setStyleSheet(rowStyle(WindowColour));
        auto* caption = new QLabel(MenuCaptions.at(i), row);
        caption->setObjectName(QStringLiteral("Label0x%1").arg(i + 1));
        caption->setGeometry(12, 0, SideMenuWidth - 12, MenuRowHeight);
        caption->setMouseTracking(true);
        // Row 0 is the heading: larger font, no hand cursor and no filter on its caption; its
        // frame still sends events, but eventFilter acts on no release of row 0.
        if (i == 0) {
            caption->setStyleSheet(QStringLiteral("color: white; font: 13pt \"Tahoma\";"));
        } else {
            row->setCursor(Qt::PointingHandCursor);
            caption->installEventFilter(this);
        }
        // Frames, and captions from row 1 on, send their events to eventFilter, which finds the
        // row from the watched object or its parent.
        row->installEventFilter(this);
        m_menuRows.at(i) = row;
    }
}

void frmMainMenu::buildSchedulerPanel()
{
    m_schedulerPanel = new QFrame(this);
    m_schedulerPanel->setObjectName(QStringLiteral("PanelScheduler"));
    // Starts at y = ClientHeight, below the window's bottom edge, until slideSchedulerPanel moves
    // it up.
    m_schedulerPanel->setGeometry(0, ClientHeight, ClientWidth, SchedulerPanelHeight);
    m_schedulerPanel->setStyleSheet(QStringLiteral("QFrame#PanelScheduler { background: maroon; } "
                                                   "QLabel { color: white; }"));

    auto* heading = new QLabel(QStringLiteral("Next schedule run"), m_schedulerPanel);
    heading->setGeometry(16, 8, 200, 20);
    m_schedulerClock = new QLabel(m_schedulerPanel);
    m_schedulerClock->setObjectName(QStringLiteral("lblScheduleClock"));
    m_schedulerClock->setGeometry(230, 8, 250, 20);
    m_schedulerClock->setStyleSheet(QStringLiteral("color: yellow;"));
    m_schedulerClock->setVisible(false);

    auto addJobRow = [this](int top, const QString& caption, const QString& name, QDateEdit*& date,
                            QLineEdit*& time) {
        auto* label = new QLabel(caption, m_schedulerPanel);
        label->setGeometry(16, top, 110, 24);
        date = new QDateEdit(m_schedulerPanel);
        date->setObjectName(QStringLiteral("dtp") + name);
        date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        date->setCalendarPopup(true);
        date->setGeometry(130, top, 120, 24);
        time = new QLineEdit(m_schedulerPanel);
        time->setObjectName(QStringLiteral("edt") + name + QStringLiteral("Time"));
        // The mask keeps the digit-colon shape; the field's text is what BitBtn1Click writes to
        // the ini and hands to the scheduler.
        time->setInputMask(QStringLiteral("90:00:00"));
        time->setText(QStringLiteral("00:00:00"));
        time->setGeometry(260, top, 80, 24);
    };
    addJobRow(40, QStringLiteral("Download Job"), QStringLiteral("Download"), m_downloadDate, m_downloadTime);
    addJobRow(72, QStringLiteral("Upload Job"), QStringLiteral("Upload"), m_uploadDate, m_uploadTime);

    m_schedulerStart = new QPushButton(QStringLiteral("Start"), m_schedulerPanel);
    m_schedulerStart->setObjectName(QStringLiteral("BitBtn1"));
    m_schedulerStart->setGeometry(380, 40, 90, 28);
    m_schedulerStop = new QPushButton(QStringLiteral("Stop"), m_schedulerPanel);
    m_schedulerStop->setObjectName(QStringLiteral("BitBtn2"));
    m_schedulerStop->setGeometry(380, 72, 90, 28);
    // Stop starts disabled, and its enabled state is what schedulerRunning reads, so it doubles as
    // the scheduler-on flag.
    m_schedulerStop->setEnabled(false);
    connect(m_schedulerStart, &QPushButton::clicked, this, &frmMainMenu::BitBtn1Click);
    connect(m_schedulerStop, &QPushButton::clicked, this, &frmMainMenu::BitBtn2Click);
}

void frmMainMenu::buildStatusBar()
{
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setGeometry(0, ClientHeight - StatusBarHeight, ClientWidth, StatusBarHeight);
    bar->setStyleSheet(QStringLiteral("QFrame#StatusBar { background: %1; }").arg(StatusBarColour.name()));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 0, 8, 0);
    m_storeLabel = new QLabel(bar);
    m_storeLabel->setObjectName(QStringLiteral("lblStore"));
    m_storeLabel->setStyleSheet(QStringLiteral("color: white;"));
    m_dateLabel = new QLabel(bar);
    m_dateLabel->setObjectName(QStringLiteral("lblDate"));
    m_dateLabel->setStyleSheet(QStringLiteral("color: silver;"));
    m_clockLabel = new QLabel(bar);
    m_clockLabel->setObjectName(QStringLiteral("lblClock"));
    m_clockLabel->setStyleSheet(QStringLiteral("color: silver;"));
    // What the last chain did, until the next one ends.
    m_chainLabel = new QLabel(bar);
    m_chainLabel->setObjectName(QStringLiteral("lblChainOutcome"));
    m_chainLabel->setStyleSheet(QStringLiteral("color: white;"));
    layout->addWidget(m_storeLabel);
    layout->addSpacing(16);
    // Stretch 1 gives the chain line the free width and pushes date and clock to the right.
    layout->addWidget(m_chainLabel, 1);
    layout->addWidget(m_dateLabel);
    layout->addSpacing(12);
    layout->addWidget(m_clockLabel);
}

void frmMainMenu::FormCreate()
{
    const ProgramValues& values = m_context.values;

    // The data module shows its own preparation failure; start-up goes on.
    m_database = std::make_unique<dmDatabase>(values, m_context.clock, m_context.messages);
    // Published before DataModuleCreate, so the context points at the module even when its
    // preparation failed; the menu only checks that the pointer is set.
    m_context.database = m_database.get();
    try {
        m_database->DataModuleCreate();
    } catch (const std::exception& error) {
        m_context.messages.error(QString::fromLocal8Bit(error.what()));
    }

    // Title, store and clock are set whatever the data module's preparation did.
    const QString title = MainWindowTitle(values);
    setWindowTitle(title);
    m_title->setText(title);
    m_storeLabel->setText(QStringLiteral("Store : ") + values.defaultStore);
    updateClock();

    // A failure while preparing is shown; the remaining steps are skipped and the window opens anyway.
    try {
        // A station query that fails has shown its message already; the steps after it are skipped.
        if (!m_database->MakePollingFolders(QStringLiteral("Select P_STORE From POL_STATION")))
            return;

        // Replaces the empty page; when the station query fails and the method returns above, the
        // empty page stays and no action button is visible.
        m_actionPages->setCurrentWidget(values.isMainStore() ? m_mainStorePage : m_remoteStorePage);

        // Both date pickers start at today; the times come from [TIME_SCHEDULER], with "00:00:00"
        // as the default given for a key that is missing.
        const QDate today = m_context.clock.today();
        m_downloadDate->setDate(today);
        m_uploadDate->setDate(today);
        const QString section = QStringLiteral("TIME_SCHEDULER");
        m_downloadTime->setText(values.mainIni->readString(section, QStringLiteral("DOWNLOAD_TIME_AT"),
                                                           QStringLiteral("00:00:00")));
        m_uploadTime->setText(values.mainIni->readString(section, QStringLiteral("UPLOAD_TIME_AT"),
                                                         QStringLiteral("00:00:00")));
    } catch (const std::exception& error) {
        m_context.messages.error(QString::fromLocal8Bit(error.what()));
    }
}

void frmMainMenu::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show, one that comes from the window system, keeps position and panels; only a
    // show from the program recentres the window, tucks the panels away and can start the job.
    if (event->spontaneous())
        return;
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // Both panels are put back to hidden, so the next slide of each shows it.
    m_sideMenuShowNext = true;
    m_schedulerPanelShowNext = true;
    m_sideMenu->move(ClientWidth, m_sideMenu->y());
    m_schedulerPanel->move(0, ClientHeight);
    // The job's chain runs on the job timer's first tick, one second after this show.
    if (m_context.values.commandLine.hasJob())
        m_jobTimer->start();
}

bool frmMainMenu::eventFilter(QObject* watched, QEvent* event)
{
    // The event belongs to a row when it targets the frame itself or its caption, whose parent is
    // the frame; events of other objects pass straight on.
    for (int i = 0; i < int(m_menuRows.size()); ++i) {
        QFrame* row = m_menuRows.at(i);
        if (watched != row && watched->parent() != row)
            continue;
        // Hover highlights the row; on row 0 this clears every highlight, since highlightRow only
        // paints rows from 1 on.
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
            highlightRow(i);
        } else if (event->type() == QEvent::MouseButtonRelease && i > 0) {
            // The caption passes a release it does not take on to its row; taken here, the click
            // acts once whether it landed on the caption or on the row's margin.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                Panel0x2Click(static_cast<MenuRow>(i));
            // The release is consumed whatever the button, but only the left one acts.
            return true;
        }
        // A watched object belongs to one row, so the search stops at the first match.
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void frmMainMenu::highlightRow(int row)
{
    // Row 0 is never repainted; each other row takes the hover colour if it is `row` and the
    // window colour otherwise, so at most one row is highlighted.
    for (int i = 1; i < int(m_menuRows.size()); ++i)
        m_menuRows.at(i)->setStyleSheet(rowStyle(i == row ? HoverColour : WindowColour));
}

void frmMainMenu::updateClock()
{
    const QDateTime now = m_context.clock.now();
    m_dateLabel->setText(now.toString(QStringLiteral("dd/MM/yyyy")));
    m_clockLabel->setText(now.toString(QStringLiteral("HH:mm:ss")));
}

bool frmMainMenu::schedulerRunning() const
{
    // Stop is enabled exactly while setSchedulerFieldsLocked(true) holds, from a successful
    // BitBtn1Click to BitBtn2Click.
    return m_schedulerStop->isEnabled();
}

void frmMainMenu::Panel0x2Click(MenuRow row)
{
    // Nothing from the side menu opens while the scheduler runs or a chain is going, so none of
    // its dialogs works alongside a chain.
    if (schedulerRunning() || m_chainRunning)
        return;
    switch (row) {
    case MenuRow::TimeScheduler:
        // slideSchedulerPanel also toggles the side menu, so choosing this row closes the menu as
        // the panel opens.
        if (m_schedulerStart->isEnabled())
            slideSchedulerPanel();
        break;
    case MenuRow::StoreOptions:
        ImageBtn1x1Click();
        break;
    case MenuRow::SetupTools: {
        // Setup Tools opens even without a data module, since it works only on the ini.
        dlgSetupTools dialog(m_context, this);
        dialog.exec();
        break;
    }
    case MenuRow::DataSendOut:
        // The transfer dialogs need the data module; with none published the row does nothing.
        if (m_context.database) {
            dlgProcessOut dialog(m_context, this);
            dialog.exec();
        }
        break;
    case MenuRow::DataSendIn:
        if (m_context.database) {
            dlgProcessIn dialog(m_context, this);
            dialog.exec();
        }
        break;
    case MenuRow::Upload:
        if (m_context.database) {
            dlgUpload dialog(m_context, this);
            dialog.exec();
        }
        break;
    case MenuRow::Download:
        if (m_context.database) {
            dlgDownload dialog(m_context, this);
            dialog.exec();
        }
        break;
    case MenuRow::Settings:
        break;
    }
}

void frmMainMenu::ImageBtn1x1Click()
{
    // Store options need the data module too, and follow the same scheduler and chain rule as the
    // menu.
    if (schedulerRunning() || m_chainRunning || !m_context.database)
        return;
    dlgStoreOptions dialog(m_context, this);
    dialog.exec();
}

void frmMainMenu::ImageBtn1x2Click(Caller caller)
{
    // Only a click is refused while the scheduler runs; the scheduler and job timer go on, and
    // runChain still refuses a second chain.
    if (schedulerRunning() && caller == Caller::User)
        return;
    runChain(TransferChain::SendOutAndUpload);
}

void frmMainMenu::ImageBtn1x3Click(Caller caller)
{
    if (schedulerRunning() && caller == Caller::User)
        return;
    runChain(TransferChain::DownloadAndSendIn);
}

void frmMainMenu::runChain(TransferChain chain)
{
    // The runs let the window handle events; a second chain started from there would work on the
    // same folders and databases at once.
    if (m_chainRunning)
        return;
    // The flag stays set for the whole chain, including the events the runs let the window handle.
    m_chainRunning = true;
    // Returns only when the chain ends; its outcome replaces the last one and drives the status
    // bar line.
    m_lastChain = RunTransferChain(chain, m_context, this, &m_chainStop);
    m_chainRunning = false;
    showChainOutcome();
}

void frmMainMenu::showChainOutcome()
{
    // With errors the text takes ErrorTextColour chosen against the bar's colour, otherwise white.
    m_chainLabel->setText(ChainOutcomeLine(m_lastChain));
    const QColor colour =
        ChainOutcomeHasErrors(m_lastChain) ? ErrorTextColour(StatusBarColour) : QColor(Qt::white);
    m_chainLabel->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
}

QString frmMainMenu::chainOutcomeText() const
{
    // Empty until the first chain ends, then the latest outcome line.
    return m_chainLabel->text();
}

void frmMainMenu::stopBySignal(const QString& reason)
{
    // The chain's token is told first, so RunChainSteps sees the stop before any next step; then
    // each open dialog is told to stop its own run.
    m_chainStop.request(reason);
    // Every transfer dialog open now, the one of a chain or one opened from the side menu.
    for (TransferDialog* dialog : findChildren<TransferDialog*>())
        dialog->requestStop(reason);
    // A run going on ends at its safe point before control is back in the loops that end here.
    close();
    QCoreApplication::quit();
}

void frmMainMenu::ImageButtonCloseClick(Caller caller)
{
    // Close is refused while the scheduler or a chain runs, for the job timer as well as for a
    // user.
    if (schedulerRunning() || m_chainRunning)
        return;
    if (caller == Caller::JobTimer) {
        close();
        // Ends the program even while a log or viewer window of the job is still around.
        QCoreApplication::quit();
        return;
    }
    // A user is asked first; answered No, the window stays open.
    if (m_context.messages.ask(QStringLiteral("Are you sure want to Close ?"), MessageIcon::Information))
        close();
}

void frmMainMenu::BitBtn1Click()
{
    if (!m_context.messages.ask(QStringLiteral("Are you sure want to start [Scheduler] ?"),
                                MessageIcon::Confirmation))
        return;
    // Both times are saved before the scheduler starts; a write that throws shows its error and
    // leaves the scheduler stopped.
    try {
        const QString section = QStringLiteral("TIME_SCHEDULER");
        m_context.values.mainIni->writeString(section, QStringLiteral("DOWNLOAD_TIME_AT"),
                                              m_downloadTime->text());
        m_context.values.mainIni->writeString(section, QStringLiteral("UPLOAD_TIME_AT"),
                                              m_uploadTime->text());
    } catch (const std::exception& error) {
        m_context.messages.error(QString::fromLocal8Bit(error.what()));
        return;
    }
    // Takes both date and time pairs and the current moment; the pickers are then set to the dates
    // the scheduler holds.
    m_scheduler.start({m_downloadDate->date(), m_downloadTime->text()},
                      {m_uploadDate->date(), m_uploadTime->text()}, m_context.clock.now());
    m_downloadDate->setDate(m_scheduler.moment(Scheduler::Job::Download).date);
    m_uploadDate->setDate(m_scheduler.moment(Scheduler::Job::Upload).date);
    // Locking enables Stop, which turns schedulerRunning true.
    setSchedulerFieldsLocked(true);
}

void frmMainMenu::BitBtn2Click()
{
    m_scheduler.stop();
    setSchedulerFieldsLocked(false);
}

void frmMainMenu::setSchedulerFieldsLocked(bool locked)
{
    m_schedulerClock->setVisible(locked);
    // Start is in the list, so Start and Stop are always in opposite states after this call.
    for (QWidget* field : std::initializer_list<QWidget*>{m_downloadDate, m_downloadTime, m_uploadDate,
                                                          m_uploadTime, m_schedulerStart})
        field->setEnabled(!locked);
    m_schedulerStop->setEnabled(locked);
}

void frmMainMenu::TimerScheduleTimer()
{
    // Updated on every tick, also while the scheduler is stopped and this label is hidden.
    m_schedulerClock->setText(m_context.clock.now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    // A moment that comes during a chain started by hand waits for its end.
    if (!m_scheduler.running() || m_scheduler.chainRunning() || m_chainRunning)
        return;
    try {
        // tick is given a way to read the clock rather than a fixed time; an error it throws is
        // shown and the next tick comes a second later.
        m_scheduler.tick([this] { return m_context.clock.now(); });
    } catch (const std::exception& error) {
        m_context.messages.error(QString::fromLocal8Bit(error.what()));
    }
    // Refreshed after each tick, also after an error, so the pickers follow the scheduler's
    // moments.
    m_downloadDate->setDate(m_scheduler.moment(Scheduler::Job::Download).date);
    m_uploadDate->setDate(m_scheduler.moment(Scheduler::Job::Upload).date);
}

void frmMainMenu::TimerJobCodeTimer()
{
    // Stopped first so the job runs once, though the chain lets events in and can last well past a
    // tick.
    m_jobTimer->stop();
    const QString& job = m_context.values.commandLine.job;
    // Reset before the chain, so m_lastChain holds only this job's outcome; a job word that names
    // no chain leaves it empty.
    m_lastChain = {};
    // The upload words run Data Send Out and Upload, the download words Download and Data Send In.
    if (job == QStringLiteral("upload_sales") || job == QStringLiteral("upload_data"))
        ImageBtn1x2Click(Caller::JobTimer);
    else if (job == QStringLiteral("download_data") || job == QStringLiteral("download_sales"))
        ImageBtn1x3Click(Caller::JobTimer);
    // Nobody is there to read an error box: the chain has written its errors to standard error and
    // the event log, and the exit code tells the task planner.
    m_jobExitCode = JobExitCode(m_lastChain);
    // As JobTimer the close skips the question and quits the program; m_jobExitCode stays set for
    // whoever reads it.
    ImageButtonCloseClick(Caller::JobTimer);
}

void frmMainMenu::slideSideMenu()
{
    // Each call flips the direction, showing if hidden and hiding if shown; showEvent resets it to
    // show next.
    const bool show = m_sideMenuShowNext;
    m_sideMenuShowNext = !m_sideMenuShowNext;
    auto* animation = new QPropertyAnimation(m_sideMenu, "pos", this);
    animation->setDuration(SlideMilliseconds);
    // With SideMenuWidth 200, shown x = ClientWidth - 200 and hidden x = ClientWidth, just off the
    // right edge.
    const int x = show ? ClientWidth - SideMenuWidth : ClientWidth;
    animation->setEndValue(QPoint(x, m_sideMenu->y()));
    m_sideMenu->raise();
    // The animation deletes itself when it ends.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void frmMainMenu::slideSchedulerPanel()
{
    const bool show = m_schedulerPanelShowNext;
    m_schedulerPanelShowNext = !m_schedulerPanelShowNext;
    auto* animation = new QPropertyAnimation(m_schedulerPanel, "pos", this);
    animation->setDuration(SlideMilliseconds);
    // Shown y = ClientHeight - 22 - 150, so the panel's bottom meets the top of the status bar;
    // hidden y = ClientHeight.
    const int y = show ? ClientHeight - StatusBarHeight - SchedulerPanelHeight : ClientHeight;
    animation->setEndValue(QPoint(0, y));
    m_schedulerPanel->raise();
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    // The side menu toggles along with the panel.
    slideSideMenu();
}

} // namespace tarnwick
