#pragma once

#include <QString>

namespace tarnwick {

// The database engine runs in-process. Two processes of one installation (the program and an
// unattended job) may open the same database file at once only when both run the engine in
// SuperClassic mode and share one lock folder, and a normal user cannot use the system's lock
// folder. So the program keeps an engine root of its own: the folder gets a firebird.conf, links to
// the system's plug-ins, character sets and messages, and a lock folder. The root is built when the
// engine is first used.
//
// The first folder chosen in a process holds; returns false when another one was chosen before.
// When none is chosen, the engine starts with a root in the temporary folder, private to the user.
bool ChooseEmbeddedEngineFolder(const QString& folder);

// The engine root chosen (or in use); empty before any choice or start.
QString EmbeddedEngineFolder();

// True once the engine has been started in this process.
bool EmbeddedEngineStarted();

} // namespace tarnwick
