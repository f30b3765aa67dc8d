#pragma once

#include <functional>

namespace tarnwick {

// How often a unit is run in all before its conflict is given up on: enough for a few polling
// installations that change the same rows at once (each conflict means another unit has ended).
inline constexpr int ConflictAttempts = 6;

// Runs `unit`, a change that is a transaction of its own (whatever it did is undone when it
// throws), and runs it again after a short pause while it fails with DatabaseError::isConflict():
// another transaction changed or locked the same rows meanwhile and has ended since, so the next
// attempt works on its committed rows. Any other error, and a conflict of the last attempt, is
// thrown. Returns the number of attempts made.
int RetryOnConflict(const std::function<void()>& unit, int attempts = ConflictAttempts);

} // namespace tarnwick
