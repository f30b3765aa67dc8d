/*
 * Builds the shared frame of the transfer dialogs around one TransferRun and drives that run from
 * Start. A subclass constructs it, adds its panels with insertAboveList and addBelowList, and
 * calls openRun, which prepares the run, opens the store list and lets the run see the list.
 * startRun locks the buttons, creates a fresh log window, runs through RunShowingErrors with a
 * CountingProgress built on the dialog, and then writes a result line. m_running is what
 * closeByUser, reject and closeEvent check to refuse closing during a run, and only closeByUser
 * sets m_closeAllowed.
 */
#include "transfer_ui/TransferDialog.h"

#include "base/Clock.h"
#include "chrome/DialogTitleBar.h"
#include "chrome/ErrorColour.h"
#include "data/DatabaseError.h"
#include "data/dmDatabase.h"
#include "log/EventLogTable.h"
#include "log/dlgEvents.h"
#include "log/dlgMessage.h"
#include "run/CountingProgress.h"
#include "run/RunContext.h"
#include "run/RunShowingErrors.h"
#include "run/RunSummary.h"
#include "run/TransferRun.h"
#include "transfer_ui/StoreListPanel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace tarnwick {

TransferDialog::TransferDialog(AppContext& context, std::unique_ptr<TransferRun> run, TransferDialogKind kind,
                               const QString& objectName, const QString& title, QWidget* parent)
    : QDialog(parent), m_context(context), m_run(std::move(run)), m_kind(kind)
{
    setObjectName(objectName);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(title);
    resize(792, 573);

    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 8);
    // The close image goes through closeByUser, so it obeys the same running check as Cancel.
    m_close = AddDialogTitleBar(this, m_outer, [this] { closeByUser(); }).close;

    m_stores = new StoreListPanel(m_context, m_kind, this);
    const StoreListPanel::RunButtons buttons = m_stores->addRunButtons();
    m_start = buttons.start;
    m_cancelButton = buttons.cancel;
    m_log = buttons.log;
    m_outer->addWidget(m_stores, 1);

    connect(m_start, &QPushButton::clicked, this, &TransferDialog::startRun);
    connect(m_cancelButton, &QPushButton::clicked, this, &TransferDialog::closeByUser);
    connect(m_log, &QPushButton::clicked, this, &TransferDialog::showEventLog);
}

TransferDialog::~TransferDialog()
{
    delete m_logWindow; // before the run it reported for
}

void TransferDialog::insertAboveList(QWidget* widget)
{
    // Inserting at the list's current index pushes the list down, so panels added one after
    // another appear in that order above it.
    m_outer->insertWidget(m_outer->indexOf(m_stores), widget);
}

void TransferDialog::addBelowList(QWidget* widget)
{
    m_outer->addWidget(widget);
}

void TransferDialog::addBelowList(QLayout* layout)
{
    m_outer->addLayout(layout);
}

bool TransferDialog::openRun()
{
    try {
        // DatabaseError is caught before std::exception so its own message is shown rather than
        // what(); either way the list is not opened.
        m_run->prepare();
    } catch (const DatabaseError& error) {
        m_context.messages.error(error.message());
        return false;
    } catch (const std::exception& error) {
        m_context.messages.error(QString::fromUtf8(error.what()));
        return false;
    }
    // A list that fails to open ends here and storesRead is not called.
    if (!m_stores->open())
        return false;
    try {
        m_run->storesRead(*m_stores);
    } catch (const std::exception& error) {
        m_context.messages.error(QString::fromUtf8(error.what())); // the dialog is usable all the same
    }
    return true;
}

bool TransferDialog::startAllowed()
{
    return m_stores->tickedCount() > 0;
}

void TransferDialog::startRun()
{
    // idle() processes events during a run, so a second click can arrive mid-run; m_running
    // refuses it, and a disabled Start blocks a second run in the same opening.
    if (m_running || !m_start->isEnabled() || !startAllowed())
        return;
    m_running = true;
    m_start->setEnabled(false);
    m_cancelButton->setEnabled(false);
    m_close->setEnabled(false);
    // The window of an earlier run, if still open, is deleted before a fresh one is made.
    delete m_logWindow;
    m_logWindow = new dlgMessage(m_context.database->logTable(), m_context.clock, m_context.messages, this);
    m_logWindow->show();

    EventLogTable& logTable = m_context.database->logTable();
    // Counted before the run so the summary shows only this run's records: 12 before and 15 after
    // gives 3.
    const int errorRecordsBefore = logTable.errorRecordsWritten();
    CountingProgress progress(*this);
    int ticked = 0;
    bool finished = false;
    try {
        // Stays on until the dialog closes: the list after the run shows only the stations it is for.
        if (const QString filter = m_run->stationFilter(); !filter.isEmpty())
            m_stores->setStationFilter(filter);
        // Counted after the station filter is set; the summary uses it only when progress counted
        // no stations.
        ticked = m_stores->tickedCount();
        beforeRun();
        const RunContext context{
            m_context.values, *m_context.database, *m_logWindow, m_context.clock, progress, m_cancel};
        finished = RunShowingErrors(*m_run, *m_stores, context, m_context.messages);
    } catch (const RunCancelled& stop) {
        // No box: whoever asked for the stop closes the window and records why.
        m_stopReason = QString::fromUtf8(stop.what());
    } catch (const DatabaseError& error) {
        m_context.messages.error(error.message());
    }
    // Reached on every end: finished, an error already shown by RunShowingErrors, a stop request,
    // or a DatabaseError.
    m_running = false;
    // A stop request also counts as failed, since finished stays false.
    m_runFailed = !finished;
    m_close->setEnabled(true);
    afterRun();
    RunSummary summary;
    summary.finished = m_context.clock.now().time();
    summary.stationsDone = progress.stationsDone(finished);
    // For example, progress counted 0 stations with 4 rows ticked: the summary reports 4 ticked.
    summary.stationsTicked = progress.stationCount() > 0 ? progress.stationCount() : ticked;
    summary.errorRecords = logTable.errorRecordsWritten() - errorRecordsBefore;
    summary.endedByError = !finished;
    showResult(summary);
    if (!finished && m_keepLogAfterFailure)
        return; // the log window stays open with the records of the run; the close image still works
    // Cancel is enabled again and focused as the way out.
    m_cancelButton->setEnabled(true);
    m_cancelButton->setFocus();
    delete m_logWindow;
    m_logWindow = nullptr;
    try {
        // Re-reads the list with the run's station filter still on.
        m_stores->FillStoreList();
    } catch (const DatabaseError& error) {
        m_context.messages.error(error.message());
    }
    // Start stays disabled: one run per opening of the dialog.
}

void TransferDialog::showResult(const RunSummary& summary)
{
    if (m_result == nullptr) {
        // Last in the window, below the progress lines it takes over from.
        m_result = new QLabel(this);
        m_result->setObjectName(QStringLiteral("lblResult"));
        m_result->setContentsMargins(8, 4, 8, 0);
        m_outer->addWidget(m_result);
    }
    m_result->setText(RunSummaryLine(summary));
    QString style = QStringLiteral("font-weight: bold;");
    // Red only when the summary has errors, in a shade derived from the window background colour.
    if (RunSummaryHasErrors(summary))
        style += QStringLiteral(" color: %1;").arg(ErrorTextColour(palette().color(QPalette::Window)).name());
    m_result->setStyleSheet(style);
    m_result->show();
}

QString TransferDialog::resultText() const
{
    return m_result != nullptr ? m_result->text() : QString();
}

void TransferDialog::lockForRun()
{
    m_running = true;
    // Saved so unlockAfterRun restores the earlier states instead of enabling everything; a Start
    // already disabled after a run stays disabled.
    m_startWasEnabled = m_start->isEnabled();
    m_cancelWasEnabled = m_cancelButton->isEnabled();
    m_start->setEnabled(false);
    m_cancelButton->setEnabled(false);
    m_close->setEnabled(false);
}

void TransferDialog::unlockAfterRun()
{
    m_running = false;
    m_start->setEnabled(m_startWasEnabled);
    m_cancelButton->setEnabled(m_cancelWasEnabled);
    m_close->setEnabled(true);
}

void TransferDialog::idle()
{
    QCoreApplication::processEvents();
}

void TransferDialog::closeByUser()
{
    if (m_running)
        return; // the run still writes through this window
    // Set before calling reject so the overridden reject lets this close through.
    m_closeAllowed = true;
    QDialog::reject();
}

void TransferDialog::showEventLog()
{
    ShowEventLog(m_context.database->logTable(), m_context.clock, m_context.messages, m_run->logKind(), this);
}

void TransferDialog::reject()
{
    // Escape and the system's close key are refused: Cancel is the way out.
    if (m_closeAllowed && !m_running)
        QDialog::reject();
}

void TransferDialog::closeEvent(QCloseEvent* event)
{
    // A close event that did not come through closeByUser, or that comes during a run, is ignored.
    if (m_closeAllowed && !m_running)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

} // namespace tarnwick
