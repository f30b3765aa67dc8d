/*
 * Runs the two transfer chains, send-out then upload and download then send-in, one step after
 * another under one run lock, and sums up how they ended. RunChainSteps takes the installation's
 * lock and wraps the message service so that each error box is also written to the event log under
 * the current step's kind. It then calls the caller's step runner once per step and stops at the
 * first step that fails, throws or is cancelled. Error records are counted from the log table's
 * counter, per step and for the whole chain. JobExitCode and ChainOutcomeLine turn the resulting
 * outcome into an exit code and a one-line summary.
 */
#include "app/TransferChain.h"

#include "base/CancelToken.h"
#include "base/ExitCodes.h"
#include "base/RunLock.h"
#include "data/dmDatabase.h"
#include "drive/DownloadRun.h"
#include "drive/UploadRun.h"
#include "log/EventLogWriter.h"
#include "log/LogService.h"
#include "sendin/SendInRun.h"
#include "sendout/SendOutRun.h"

#include <QStringList>

#include <exception>

namespace tarnwick {

namespace {

// Passes every box on, and writes each error box to the event log under the kind of the run that
// is going on.
class ChainMessages final : public MessageService
{
public:
    // Every box goes to `inner`; `store` is written into each record this wrapper makes.
    ChainMessages(MessageService& inner, EventLogWriter& writer, const QString& store)
        : m_inner(inner), m_writer(writer), m_store(store)
    {
    }

    // RunChainSteps sets this before each step, so that step's records carry its kind.
    void setLogKind(const QString& logKind) { m_logKind = logKind; }
    // An error record of the current kind that is shown to nobody.
    void record(const QString& text)
    {
        // The same text fills both text fields. A record made here does not count as an error box,
        // so it alone does not mark the chain as escaped.
        m_writer.writeRecord(m_writer.now(), m_store, m_logKind, LogError, text, text);
    }
    int errorBoxes() const { return m_errorBoxes; }

    MessageAnswer show(const MessageRequest& request) override
    {
        // The box is shown first and then logged. Only boxes with the error icon are counted and
        // logged, and the answer is passed back unchanged.
        const MessageAnswer answer = m_inner.show(request);
        if (request.icon == MessageIcon::Error) {
            ++m_errorBoxes;
            m_writer.writeRecord(m_writer.now(), m_store, m_logKind, LogError, request.text, request.text);
        }
        return answer;
    }

private:
    MessageService& m_inner;
    EventLogWriter& m_writer;
    QString m_store;
    QString m_logKind;
    int m_errorBoxes = 0;
};

int RunLockWaitSeconds(const AppContext& context)
{
    // An interactive run waits 0 seconds for the lock.
    if (!context.values.commandLine.hasJob())
        return 0; // a person at the window is told at once
    // A command-line job waits as long as GENERAL/RUN_LOCK_WAIT_SECONDS in the main ini says, or
    // RunLock::DefaultWaitSeconds when the key is absent.
    return context.values.mainIni->readInteger(
        QStringLiteral("GENERAL"), QStringLiteral("RUN_LOCK_WAIT_SECONDS"), RunLock::DefaultWaitSeconds);
}

QString LogKindOf(TransferDialogKind kind)
{
    switch (kind) {
    case TransferDialogKind::DataSendOut:
        return LogKindDataOut;
    case TransferDialogKind::DataSendIn:
        return LogKindDataIn;
    case TransferDialogKind::Upload:
        return LogKindUpload;
    case TransferDialogKind::Download:
        return LogKindDownload;
    }
    // Reached only for a value outside the enum, which gets an empty log kind.
    return {};
}

} // namespace

std::optional<TransferChain> ChainOfJobWord(const QString& word)
{
    // The comparison is exact, so "Upload_Sales" or any other word gives nullopt.
    if (word == QStringLiteral("upload_sales") || word == QStringLiteral("upload_data"))
        return TransferChain::SendOutAndUpload;
    if (word == QStringLiteral("download_data") || word == QStringLiteral("download_sales"))
        return TransferChain::DownloadAndSendIn;
    return std::nullopt;
}

const QList<TransferDialogKind>& ChainSteps(TransferChain chain)
{
    // The order in each list is the order in which the steps run.
    static const QList<TransferDialogKind> sendOutAndUpload{TransferDialogKind::DataSendOut,
                                                            TransferDialogKind::Upload};
    static const QList<TransferDialogKind> downloadAndSendIn{TransferDialogKind::Download,
                                                             TransferDialogKind::DataSendIn};
    return chain == TransferChain::SendOutAndUpload ? sendOutAndUpload : downloadAndSendIn;
}

std::unique_ptr<TransferRun> MakeTransferRun(TransferDialogKind kind, const AppContext& context)
{
    switch (kind) {
    case TransferDialogKind::DataSendOut:
        return std::make_unique<SendOutRun>(context.values, *context.database, context.clock);
    case TransferDialogKind::DataSendIn:
        return std::make_unique<SendInRun>(context.values, *context.database, context.clock);
    case TransferDialogKind::Upload:
        return std::make_unique<UploadRun>(context.values);
    case TransferDialogKind::Download:
        return std::make_unique<DownloadRun>(context.values);
    }
    // nullptr comes back only for a value outside the enum.
    return nullptr;
}

ChainOutcome RunChainSteps(TransferChain chain, AppContext& context, const ChainStepRunner& runStep,
                           const CancelToken* cancel)
{
    ChainOutcome outcome;
    const QList<TransferDialogKind>& steps = ChainSteps(chain);
    // Every step starts as NotRun, so steps after a break still show as not run in the outcome and
    // the summary line.
    for (const TransferDialogKind step : steps)
        outcome.steps.append(ChainStepResult{step, ChainStepEnd::NotRun, 0});
    if (!context.database) {
        // Start-up could not make the data module and has said why; there is nothing to run on.
        outcome.errorEscaped = true;
        return outcome;
    }
    EventLogTable& logTable = context.database->logTable();
    // The counter is read before anything runs, so only records from this chain are counted.
    const int errorRecordsBefore = logTable.errorRecordsWritten();
    EventLogWriter writer(logTable, context.clock, context.messages);
    ChainMessages messages(context.messages, writer, context.values.defaultStore);
    // This context matches the caller's except that messages go through the wrapper, so the steps'
    // error boxes are counted and logged.
    AppContext chainContext{context.values, messages, context.clock, context.database};

    // The lock stays alive until this function returns.
    std::optional<RunLock> lock;
    try {
        lock.emplace(context.values.startFolder, RunLockWaitSeconds(context));
    } catch (const std::exception& error) {
        // Nothing of this installation is touched; the record says why nothing ran.
        messages.setLogKind(LogKindOf(steps.first()));
        messages.error(QString::fromUtf8(error.what()));
        // Only this exception type sets installationBusy, which makes JobExitCode return
        // ExitInstallationBusy instead of ExitRunFailed.
        outcome.installationBusy = dynamic_cast<const InstallationBusy*>(&error) != nullptr;
        outcome.errorEscaped = true;
        outcome.errorRecords = logTable.errorRecordsWritten() - errorRecordsBefore;
        return outcome;
    }

    bool completed = true;
    for (ChainStepResult& step : outcome.steps) {
        messages.setLogKind(LogKindOf(step.kind));
        const int stepRecordsBefore = logTable.errorRecordsWritten();
        try {
            // The token is checked before each step starts; with a null token the chain is stopped
            // only by its steps.
            if (cancel)
                cancel->throwIfRequested();
            completed = runStep(step.kind, chainContext);
        } catch (const RunCancelled& stop) {
            // What the step did stays as far as it got; whoever asked for the stop has said so already.
            messages.record(QString::fromUtf8(stop.what()));
            outcome.stopped = true;
            completed = false;
        } catch (const std::exception& error) {
            // This shows an error box through the wrapper, so it is counted and logged.
            messages.error(QString::fromUtf8(error.what()));
            completed = false;
        }
        step.errorRecords = logTable.errorRecordsWritten() - stepRecordsBefore;
        // A step that returns true with 2 new records ends as ErrorRecords. A step that returns
        // false or throws ends as Stopped, whatever its records.
        step.end = !completed              ? ChainStepEnd::Stopped
                   : step.errorRecords > 0 ? ChainStepEnd::ErrorRecords
                                           : ChainStepEnd::Done;
        if (!completed)
            break;
    }
    // A chain whose steps all completed still counts as escaped if any error box was shown.
    outcome.errorEscaped = !completed || messages.errorBoxes() > 0;
    outcome.errorRecords = logTable.errorRecordsWritten() - errorRecordsBefore;
    return outcome;
}

int JobExitCode(const ChainOutcome& outcome)
{
    // The checks go from busy, to stopped, to escaped, to records, so a stopped chain with error
    // records exits with ExitStoppedBySignal.
    if (outcome.installationBusy)
        return ExitInstallationBusy;
    if (outcome.stopped)
        return ExitStoppedBySignal;
    if (outcome.errorEscaped)
        return ExitRunFailed;
    return outcome.errorRecords > 0 ? ExitErrorRecords : ExitClean;
}

QString ChainOutcomeLine(const ChainOutcome& outcome)
{
    if (outcome.installationBusy)
        return QStringLiteral("Nothing ran: another run holds the installation");
    QStringList parts;
    for (const ChainStepResult& step : outcome.steps) {
        QString part = MenuCaption(step.kind) + QStringLiteral(": ");
        // Exactly one record gets the singular wording; 0 or more than one uses the plural.
        const QString records = step.errorRecords == 1
                                    ? QStringLiteral("1 error record")
                                    : QStringLiteral("%1 error records").arg(step.errorRecords);
        switch (step.end) {
        case ChainStepEnd::Done:
            part += QStringLiteral("done");
            break;
        case ChainStepEnd::ErrorRecords:
            part += records;
            break;
        case ChainStepEnd::Stopped:
            part += QStringLiteral("stopped by an error");
            if (step.errorRecords > 0)
                part += QStringLiteral(", ") + records;
            break;
        case ChainStepEnd::NotRun:
            part += QStringLiteral("not run");
            break;
        }
        parts << part;
    }
    // Steps are joined with " · ", so the line reads like "<caption>: done · <caption>: 2 error
    // records", with ": see Log" added when there are errors.
    QString line = parts.join(QStringLiteral(" · "));
    if (ChainOutcomeHasErrors(outcome))
        line += QStringLiteral(": see Log");
    return line;
}

bool ChainOutcomeHasErrors(const ChainOutcome& outcome)
{
    // Any error record counts, even in a chain whose steps all ended as Done or ErrorRecords.
    return outcome.errorEscaped || outcome.errorRecords > 0;
}

} // namespace tarnwick
