#include "data/ConflictRetry.h"

#include "data/DatabaseError.h"

#include <QRandomGenerator>

#include <chrono>
#include <thread>

namespace tarnwick {

int RetryOnConflict(const std::function<void()>& unit, int attempts)
{
    for (int attempt = 1;; ++attempt) {
        try {
            unit();
            return attempt;
        } catch (const DatabaseError& error) {
            if (!error.isConflict() || attempt >= attempts)
                throw;
        }
        // Units that met each other would otherwise meet again at once; a pause of its own for
        // each lets one of them go first.
        const int pauseMs = 10 * attempt + int(QRandomGenerator::global()->bounded(40));
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
}

} // namespace tarnwick
