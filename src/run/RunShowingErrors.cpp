/*
 * Runs a transfer and turns any error that ends it into an error box, letting only a stop pass
 * through.
 */
#include "run/RunShowingErrors.h"

#include "base/CancelToken.h"
#include "base/MessageService.h"
#include "data/DatabaseError.h"
#include "run/TransferRun.h"

#include <exception>

namespace tarnwick {

bool RunShowingErrors(TransferRun& run, StoreRows& stores, const RunContext& context,
                      MessageService& messages)
{
    try {
        run.run(stores, context);
        return true;
    } catch (const RunCancelled&) {
        throw;
    } catch (const DatabaseError& error) {
        messages.error(error.message());
    } catch (const std::exception& error) {
        messages.error(QString::fromUtf8(error.what()));
    }
    return false;
}

} // namespace tarnwick
