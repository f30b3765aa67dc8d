#include "sendin/dlgProcessIn.h"

#include "chrome/DialogTitleBar.h"
#include "data/dmDatabase.h"
#include "log/LogService.h"
#include "log/dlgEvents.h"
#include "log/dlgMessage.h"
#include "sendin/SendInRun.h"
#include "transfer_ui/StoreListPanel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace tarnwick {

// Shows the run's progress in the dialog's labels and keeps the window painting.
class dlgProcessIn::Progress final : public SendInProgress
{
public:
    explicit Progress(dlgProcessIn& dialog) : m_dialog(dialog) {}

    void storeStarted(int number, int count, const QString& store) override
    {
        m_dialog.m_lblStore->setText(QStringLiteral("Store %1 of %2: %3").arg(number).arg(count).arg(store));
        m_dialog.m_lblStation->clear(); // it named the previous store's package
        m_dialog.m_lblPackage->clear();
        m_dialog.m_lblJob->clear();
    }
    void packageStarted(const QString& store, const QString& package, int number, int count) override
    {
        m_dialog.m_lblStation->setText(store);
        m_dialog.m_lblPackage->setText(
            QStringLiteral("Package %1 of %2: %3").arg(number).arg(count).arg(package));
        m_dialog.m_lblJob->clear();
    }
    void jobStarted(const StationJobRow& job) override
    {
        m_dialog.m_lblJob->setText(job.file + QStringLiteral(" - ") + job.description);
    }
    void processEvents() override { QCoreApplication::processEvents(); }

private:
    dlgProcessIn& m_dialog;
};

dlgProcessIn::dlgProcessIn(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context),
      m_run(std::make_unique<SendInRun>(context.values, *context.database, context.clock)),
      m_progress(std::make_unique<Progress>(*this))
{
    setObjectName(QStringLiteral("dlgProcessIn"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("[Tarnwick] - [Data in]"));
    resize(dlgMessage::WindowWidth, dlgMessage::WindowHeight);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    m_close = AddDialogTitleBar(this, outer, [this] { closeByUser(); }).close;

    m_stores = new StoreListPanel(context, TransferDialogKind::DataSendIn, this);
    const StoreListPanel::RunButtons buttons = m_stores->addRunButtons();
    m_start = buttons.start;
    m_cancel = buttons.cancel;
    m_log = buttons.log;
    outer->addWidget(m_stores, 1);

    // The setting is shown for information only; it is changed in Setup Tools.
    auto* options = new QFrame(this);
    options->setObjectName(QStringLiteral("PanelOption"));
    auto* optionsLayout = new QHBoxLayout(options);
    m_cbPluCOST = new QCheckBox(QStringLiteral("Excl Stock's Cost"), options);
    m_cbPluCOST->setObjectName(QStringLiteral("cbPluCOST"));
    optionsLayout->addWidget(m_cbPluCOST);
    optionsLayout->addStretch(1);
    options->setEnabled(false);
    outer->addWidget(options);

    auto* progress = new QGridLayout;
    m_lblStation = new QLabel(this);
    m_lblStation->setObjectName(QStringLiteral("lblStation"));
    m_lblStation->setStyleSheet(QStringLiteral("font-weight: bold;"));
    m_lblStore = new QLabel(this);
    m_lblStore->setObjectName(QStringLiteral("lblStoreProgress"));
    m_lblPackage = new QLabel(this);
    m_lblPackage->setObjectName(QStringLiteral("lblPackage"));
    m_lblJob = new QLabel(this);
    m_lblJob->setObjectName(QStringLiteral("lblJob"));
    progress->addWidget(m_lblStation, 0, 0);
    progress->addWidget(m_lblStore, 0, 1);
    progress->addWidget(m_lblPackage, 1, 1);
    progress->addWidget(m_lblJob, 2, 1);
    progress->setColumnStretch(1, 1);
    progress->setContentsMargins(8, 0, 8, 0);
    outer->addLayout(progress);

    connect(m_start, &QPushButton::clicked, this, &dlgProcessIn::StartClick);
    connect(m_cancel, &QPushButton::clicked, this, &dlgProcessIn::CancelClick);
    connect(m_log, &QPushButton::clicked, this, &dlgProcessIn::LogClick);

    m_run->setProgress(m_progress.get());
    FormCreate();
}

dlgProcessIn::~dlgProcessIn()
{
    delete m_logWindow;
}

void dlgProcessIn::FormCreate()
{
    try {
        m_run->Prepare();
    } catch (const std::exception& error) {
        m_context.messages.error(QString::fromUtf8(error.what()));
        return;
    }
    m_cbPluCOST->setChecked(m_run->settings().excludeStockCost);
    if (!m_stores->open())
        return;
    m_closePermitted = false;
    m_lblStation->clear();
}

void dlgProcessIn::StartClick()
{
    if (m_running || m_stores->tickedCount() == 0)
        return;
    m_logWindow = new dlgMessage(m_context.database->logTable(), m_context.clock, m_context.messages, this);
    m_logWindow->show();
    m_start->setEnabled(false);
    m_cancel->setEnabled(false);
    m_running = true;
    try {
        m_stores->setStationFilter(SendInRun::StationFilter);
        m_run->RunSendIn(*m_stores, *m_logWindow);
    } catch (const std::exception& error) {
        // The run ends here: its log window stays open and only the close image closes the dialog.
        m_running = false;
        m_runFailed = true;
        m_context.messages.error(QString::fromUtf8(error.what()));
        return;
    }
    m_running = false;
    clearProgress();
    m_cancel->setEnabled(true);
    m_cancel->setFocus();
    delete m_logWindow;
    m_logWindow = nullptr;
    try {
        m_stores->FillStoreList();
    } catch (const std::exception& error) {
        m_context.messages.error(QString::fromUtf8(error.what()));
    }
}

void dlgProcessIn::clearProgress()
{
    // Lines left from the last store and package would read as a run still going on.
    for (QLabel* line : {m_lblStation, m_lblStore, m_lblPackage, m_lblJob})
        line->clear();
}

void dlgProcessIn::CancelClick()
{
    closeByUser();
}

void dlgProcessIn::LogClick()
{
    ShowEventLog(m_context.database->logTable(), m_context.clock, m_context.messages, LogKindDataIn, this);
}

void dlgProcessIn::closeByUser()
{
    if (m_running)
        return;
    m_closePermitted = true;
    QDialog::reject();
}

void dlgProcessIn::reject()
{
    if (m_closePermitted && !m_running)
        QDialog::reject();
}

void dlgProcessIn::closeEvent(QCloseEvent* event)
{
    if (m_closePermitted && !m_running)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

} // namespace tarnwick
