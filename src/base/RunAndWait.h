#pragma once

#include <QString>
#include <QStringList>

namespace tarnwick {

// Exit code of a program that could not be started.
inline constexpr int RunAndWaitCannotStart = 99;
// Exit code reported for a program that crashed instead of exiting.
inline constexpr int RunAndWaitCrashed = -1;

// Starts `program` directly (no shell) with `arguments`, in the program's own folder, and waits for
// it while the event loop keeps running. Returns its exit code.
int RunAndWait(const QString& program, const QStringList& arguments);

} // namespace tarnwick
