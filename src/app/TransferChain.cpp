#include "app/TransferChain.h"

#include "data/dmDatabase.h"
#include "drive/dlgDownload.h"
#include "drive/dlgUpload.h"
#include "log/EventLogWriter.h"
#include "log/LogService.h"
#include "sendin/dlgProcessIn.h"
#include "sendout/dlgProcessOut.h"

namespace tarnwick {

namespace {

// Passes every box on, and writes each error box to the event log under the kind of the dialog
// that is running.
class ChainMessages final : public MessageService
{
public:
    ChainMessages(MessageService& inner, EventLogWriter& writer, const QString& store)
        : m_inner(inner), m_writer(writer), m_store(store)
    {
    }

    void setLogKind(const QString& logKind) { m_logKind = logKind; }
    int errorBoxes() const { return m_errorBoxes; }

    MessageAnswer show(const MessageRequest& request) override
    {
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

// Create, show, "Start", then always "Cancel" (which closes and frees the dialog). True when the
// run ended without an error escaping it.
template <typename Dialog>
bool RunStep(AppContext& context, QWidget* parent, void (Dialog::*start)(), void (Dialog::*cancel)())
{
    Dialog dialog(context, parent);
    dialog.show();
    (dialog.*start)();
    const bool failed = dialog.runFailed();
    (dialog.*cancel)();
    return !failed;
}

} // namespace

ChainOutcome RunTransferChain(TransferChain chain, AppContext& context, QWidget* parent)
{
    ChainOutcome outcome;
    if (!context.database) {
        // Start-up could not make the data module and has said why; there is nothing to run on.
        outcome.errorEscaped = true;
        return outcome;
    }
    EventLogTable& logTable = context.database->logTable();
    const int errorRecordsBefore = logTable.errorRecordsWritten();
    EventLogWriter writer(logTable, context.clock, context.messages);
    ChainMessages messages(context.messages, writer, context.values.defaultStore);
    AppContext chainContext{context.values, messages, context.clock, context.database};

    bool completed = true;
    try {
        if (chain == TransferChain::SendOutAndUpload) {
            messages.setLogKind(LogKindDataOut);
            completed = RunStep(chainContext, parent, &dlgProcessOut::cxButton1Click, &dlgProcessOut::cxButton2Click);
            if (completed) {
                messages.setLogKind(LogKindUpload);
                completed = RunStep<dlgUpload>(chainContext, parent, &dlgUpload::cxButton1Click, &dlgUpload::cxButton2Click);
            }
        } else {
            messages.setLogKind(LogKindDownload);
            completed = RunStep<dlgDownload>(chainContext, parent, &dlgDownload::cxButton1Click, &dlgDownload::cxButton2Click);
            if (completed) {
                messages.setLogKind(LogKindDataIn);
                completed = RunStep(chainContext, parent, &dlgProcessIn::StartClick, &dlgProcessIn::CancelClick);
            }
        }
    } catch (const std::exception& error) {
        messages.error(QString::fromUtf8(error.what()));
        completed = false;
    }
    outcome.errorEscaped = !completed || messages.errorBoxes() > 0;
    outcome.errorRecords = logTable.errorRecordsWritten() - errorRecordsBefore;
    return outcome;
}

int JobExitCode(const ChainOutcome& outcome)
{
    if (outcome.errorEscaped)
        return 2;
    return outcome.errorRecords > 0 ? 1 : 0;
}

} // namespace tarnwick
