#include "drive/DriveDialog.h"

#include "chrome/DialogTitleBar.h"
#include "data/DatabaseError.h"
#include "data/FolderError.h"
#include "data/dmDatabase.h"
#include "drive/DriveSettings.h"
#include "drive/StockEodTransfer.h"
#include "log/dlgEvents.h"
#include "log/dlgMessage.h"
#include "transfer_ui/StoreListPanel.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarnwick {

DriveDialog::DriveDialog(AppContext& context, TransferDialogKind kind, const QString& title, QWidget* parent)
    : QDialog(parent), m_context(context), m_kind(kind), m_stockEodClient(StockEodClientProgram())
{
    buildWindow(title);
}

DriveDialog::~DriveDialog() = default;

void DriveDialog::buildWindow(const QString& title)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(title);
    resize(792, 573);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    AddDialogTitleBar(this, outer, [this] { cxButton2Click(); });

    m_stores = new StoreListPanel(m_context, m_kind, this);
    outer->addWidget(m_stores, 1);

    auto* eodRow = new QHBoxLayout;
    eodRow->setContentsMargins(8, 0, 8, 0);
    m_stockEodPanel = new QFrame(this);
    m_stockEodPanel->setObjectName(QStringLiteral("PanelStockEod"));
    auto* panelLayout = new QHBoxLayout(m_stockEodPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    m_stockEodButton = new QPushButton(QStringLiteral("Stock EOD"), m_stockEodPanel);
    m_stockEodButton->setObjectName(QStringLiteral("btnStockEod"));
    // Drawn flat by the style sheet, so the orange stays as given and the black caption reads on it.
    m_stockEodButton->setStyleSheet(QStringLiteral("QPushButton { background: #FF8000; color: black; font-weight: bold; "
                                                   "border: 1px solid #804000; border-radius: 3px; padding: 3px 10px; }"));
    m_stockEodDate = new QDateEdit(m_stockEodPanel);
    m_stockEodDate->setObjectName(QStringLiteral("dtStockEod"));
    m_stockEodDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_stockEodDate->setCalendarPopup(true);
    panelLayout->addWidget(m_stockEodButton);
    panelLayout->addWidget(m_stockEodDate);
    m_stockEodPath = new QLabel(this);
    m_stockEodPath->setObjectName(QStringLiteral("lblStockEodPath"));
    m_stockEodPath->setStyleSheet(QStringLiteral("color: grey;"));
    eodRow->addWidget(m_stockEodPanel);
    eodRow->addWidget(m_stockEodPath, 1);
    outer->addLayout(eodRow);
    m_stockEodPanel->hide();
    m_stockEodPath->hide();
    connect(m_stockEodButton, &QPushButton::clicked, this, &DriveDialog::btnStockEodClick);

    const StoreListPanel::RunButtons buttons = m_stores->addRunButtons();
    m_start = buttons.start;
    m_cancel = buttons.cancel;
    m_log = buttons.log;
    connect(m_start, &QPushButton::clicked, this, &DriveDialog::cxButton1Click);
    connect(m_cancel, &QPushButton::clicked, this, &DriveDialog::cxButton2Click);
    connect(m_log, &QPushButton::clicked, this, &DriveDialog::cxButton5Click);
}

bool DriveDialog::prepare()
{
    try {
        EnsureFolder(m_context.values.startFolder + QStringLiteral("/Data/Log/FtpLog/"));
    } catch (const FolderError& error) {
        m_context.messages.error(QString::fromUtf8(error.what()));
        return false;
    }
    return m_stores->open();
}

void DriveDialog::showStockEod(bool panel, bool datePicker, bool pathLabel)
{
    m_stockEodPanel->setVisible(panel);
    m_stockEodDate->setVisible(datePicker);
    m_stockEodPath->setText(ReadStockEodPath(*m_context.values.mainIni));
    m_stockEodPath->setVisible(pathLabel);
}

bool DriveDialog::stockEodPanelShown() const
{
    return !m_stockEodPanel->isHidden();
}

bool DriveDialog::stockEodPathShown() const
{
    return !m_stockEodPath->isHidden();
}

QString DriveDialog::stockEodPathText() const
{
    return m_stockEodPath->text();
}

QDate DriveDialog::stockEodDate() const
{
    return m_stockEodDate->date();
}

void DriveDialog::setStockEodDate(const QDate& day)
{
    m_stockEodDate->setDate(day);
}

void DriveDialog::cxButton1Click()
{
    if (m_running || m_stores->tickedCount() == 0)
        return;
    m_running = true;
    m_start->setEnabled(false);
    m_cancel->setEnabled(false);
    delete m_logWindow;
    m_logWindow = new dlgMessage(m_context.database->logTable(), m_context.clock, m_context.messages, this);
    const bool finished = runAll();
    m_running = false;
    m_runFailed = !finished;
    if (!finished)
        return; // the log window stays open with the records of the run; the close image still works
    m_cancel->setEnabled(true);
    m_cancel->setFocus();
    delete m_logWindow;
    m_logWindow = nullptr;
    try {
        m_stores->FillStoreList();
    } catch (const DatabaseError& error) {
        m_context.messages.error(error.message());
    }
}

bool DriveDialog::runAll()
{
    try {
        if (stockEodPanelShown()) {
            StockEodTransfer transfer(m_context.values, m_stockEodClient);
            runStockEod(transfer);
        }
        runTransfer({m_context.values, m_context.database->QDBStock(), *m_logWindow, m_context.clock},
                    m_hooks);
    } catch (const DatabaseError& error) {
        m_context.messages.error(error.message());
        return false;
    } catch (const std::exception& error) {
        m_context.messages.error(QString::fromUtf8(error.what()));
        return false;
    }
    return true;
}

void DriveDialog::cxButton2Click()
{
    if (m_running)
        return; // the run still writes through this window
    m_closeAllowed = true;
    close();
}

void DriveDialog::cxButton5Click()
{
    ShowEventLog(m_context.database->logTable(), m_context.clock, m_context.messages,
                 m_kind == TransferDialogKind::Upload ? LogKindUpload : LogKindDownload, this);
}

void DriveDialog::btnStockEodClick()
{
    if (m_running)
        return;
    m_running = true;
    StockEodTransfer transfer(m_context.values, m_stockEodClient);
    runStockEod(transfer);
    m_running = false;
}

void DriveDialog::done(int result)
{
    if (!m_closeAllowed)
        return; // Escape and the system's close key are refused
    QDialog::done(result);
}

void DriveDialog::closeEvent(QCloseEvent* event)
{
    if (!m_closeAllowed) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace tarnwick
