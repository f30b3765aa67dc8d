#include "app/UnattendedJob.h"

#include "base/CancelToken.h"
#include "base/CountingMessageService.h"
#include "base/ExitCodes.h"
#include "data/DatabaseError.h"
#include "data/dmDatabase.h"
#include "log/EventLogService.h"
#include "run/RunContext.h"
#include "run/RunProgress.h"
#include "run/RunShowingErrors.h"
#include "run/TransferRun.h"
#include "sendout/SendOutRun.h"
#include "transfer_ui/StoreSelection.h"

#include <exception>

namespace tarnwick {

namespace {

QString ErrorText(const std::exception& error)
{
    if (const auto* database = dynamic_cast<const DatabaseError*>(&error))
        return database->message();
    return QString::fromUtf8(error.what());
}

} // namespace

bool RunStepUnattended(TransferDialogKind kind, AppContext& context, const CancelToken& stop)
{
    const std::unique_ptr<TransferRun> run = MakeTransferRun(kind, context);
    StoreSelection stores(*context.database, context.values, context.clock, kind);
    // The dialog's creation: a step that fails is shown and the rest is skipped; nothing is
    // ticked then, so Start does nothing and the chain goes on.
    try {
        run->prepare();
        stores.open();
    } catch (const std::exception& error) {
        context.messages.error(ErrorText(error));
        return true;
    }
    try {
        run->storesRead(stores);
    } catch (const std::exception& error) {
        context.messages.error(ErrorText(error));
    }

    // "Start".
    if (stores.tickedCount() == 0)
        return true;
    if (auto* sendOut = dynamic_cast<SendOutRun*>(run.get());
        sendOut && sendOut->check(stores, context.messages) != SendOutStart::Ready)
        return true;
    try {
        if (const QString filter = run->stationFilter(); !filter.isEmpty())
            stores.setStationFilter(filter);
    } catch (const std::exception& error) {
        context.messages.error(ErrorText(error));
        return false;
    }
    EventLogService log(context.database->logTable(), context.clock, context.messages);
    RunProgress nobodyWatching;
    const RunContext runContext{context.values, *context.database, log,
                                context.clock,  nobodyWatching,    stop};
    return RunShowingErrors(*run, stores, runContext, context.messages);
}

int RunUnattendedJob(TransferChain chain, ProgramValues& values, MessageService& shown, const Clock& clock,
                     const CancelToken& stop)
{
    // Every box counts for the exit code, also those of the start-up before the chain.
    CountingMessageService messages(shown);
    // What the main window does when it opens: the data module shows its own preparation failure
    // and start-up goes on; a station query that fails has shown its message.
    dmDatabase database(values, clock, messages);
    AppContext context{values, messages, clock, &database};
    try {
        database.DataModuleCreate();
    } catch (const std::exception& error) {
        messages.error(ErrorText(error));
    }
    try {
        database.MakePollingFolders(QStringLiteral("Select P_STORE From POL_STATION"));
    } catch (const std::exception& error) {
        messages.error(ErrorText(error));
    }
    const ChainOutcome outcome = RunChainSteps(
        chain, context,
        [&stop](TransferDialogKind kind, AppContext& chainContext) {
            return RunStepUnattended(kind, chainContext, stop);
        },
        &stop);
    return UnattendedExitCode(JobExitCode(outcome), messages.errorBoxes(), database.logTable().recordsLost());
}

} // namespace tarnwick
