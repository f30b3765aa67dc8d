/*
 * Builds a private root folder for the in-process database engine and starts the engine once per
 * process. One process-wide EngineState, guarded by its mutex, holds the chosen root folder and
 * the engine's master interface. ChooseEmbeddedEngineFolder can fix the folder before the start.
 * The first call to fb::master builds the root: a lock folder, links to the system's engine files
 * and a config file, with environment variables pointing at both folders. It then publishes the
 * master pointer, which later calls read without taking the lock.
 */
#include "data/EmbeddedEngine.h"

#include "data/FirebirdClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <atomic>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <unistd.h>

namespace tarnwick {

namespace {

// The workers of a run open their first attachments side by side: the engine starts once.
struct EngineState
{
    std::mutex mutex;
    QString folder;
    std::atomic<Firebird::IMaster*> master{nullptr};
};

EngineState& engine()
{
    // A function-local static is initialized once, even when several threads make the first call
    // together.
    static EngineState state;
    return state;
}

QString cleanFolder(const QString& folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

const QByteArray ConfigText =
    "# Written by Tarnwick. The engine runs inside the program and inside its unattended\n"
    "# jobs; SuperClassic lets several processes open one database file at once.\n"
    "ServerMode = SuperClassic\n";

// Where the system keeps the engine's plug-ins, character sets and messages.
QString systemRoot()
{
    QStringList candidates;
    Dl_info info{};
    // dladdr gives the file of the loaded client library; its folder's firebird/3.0 subfolder and
    // its parent folder are tried before the fixed system paths.
    if (dladdr(reinterpret_cast<void*>(&Firebird::fb_get_master_interface), &info) != 0 && info.dli_fname) {
        const QString library = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
        const QString libraryFolder = QFileInfo(library).absolutePath();
        candidates << libraryFolder + QStringLiteral("/firebird/3.0")
                   << QFileInfo(libraryFolder).absolutePath();
    }
    candidates << QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0")
               << QStringLiteral("/usr/lib/firebird/3.0") << QStringLiteral("/opt/firebird");
    for (const QString& candidate : candidates) {
        // A candidate counts only when it holds the engine plug-in library, so an empty or partial
        // install is passed over.
        if (QFileInfo::exists(candidate + QStringLiteral("/plugins/libEngine12.so")))
            return candidate;
    }
    // Empty when no candidate matches; buildRoot then throws.
    return {};
}

void fail(const QString& path)
{
    throw DatabaseError(QStringLiteral("Cannot create ") + QDir::toNativeSeparators(path));
}

// Points `link` at `target`, replacing whatever link is there; safe when another process does the same.
void ensureLink(const QString& target, const QString& link)
{
    const QFileInfo current(link);
    // A link that already points at the target is left alone, so building an existing root again
    // changes nothing.
    if (current.isSymLink() && current.symLinkTarget() == target)
        return;
    // A real file or folder at the link's path is never replaced; the start fails instead.
    if (current.exists() && !current.isSymLink())
        fail(link);
    // The process id keeps temporary names of concurrent builders apart, and rename replaces any
    // existing link in one step, so the path never goes missing in between.
    const QString temporary = link + QStringLiteral(".%1.tmp").arg(::getpid());
    QFile::remove(temporary);
    if (!QFile::link(target, temporary))
        fail(link);
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(link).constData()) != 0) {
        QFile::remove(temporary);
        fail(link);
    }
}

void buildRoot(const QString& folder)
{
    const QString lockFolder = folder + QStringLiteral("/lock");
    if (!QDir().mkpath(folder) || !QDir().mkpath(lockFolder))
        fail(folder);
    const QString system = systemRoot();
    if (system.isEmpty())
        throw DatabaseError(QStringLiteral("The database engine's plug-ins were not found"));
    // Entries the system root lacks are skipped, not linked.
    for (const char* name : {"plugins", "intl", "lib", "UDF", "firebird.msg", "plugins.conf"}) {
        const QString target = system + QLatin1Char('/') + QLatin1String(name);
        if (QFileInfo::exists(target))
            ensureLink(target, folder + QLatin1Char('/') + QLatin1String(name));
    }
    const QString config = folder + QStringLiteral("/firebird.conf");
    QFile existing(config);
    // The config is rewritten only when it is missing, unreadable or different; QSaveFile commits
    // by replacing the file, so no reader sees it half written.
    if (!existing.open(QIODevice::ReadOnly) || existing.readAll() != ConfigText) {
        QSaveFile file(config);
        if (!file.open(QIODevice::WriteOnly) || file.write(ConfigText) != ConfigText.size() || !file.commit())
            fail(config);
    }
    // These must be set before fb_get_master_interface is called in master(), since the engine
    // finds its root and lock folder through them.
    qputenv("FIREBIRD", QFile::encodeName(folder));
    qputenv("FIREBIRD_LOCK", QFile::encodeName(lockFolder));
}

} // namespace

bool ChooseEmbeddedEngineFolder(const QString& folder)
{
    EngineState& state = engine();
    const QString clean = cleanFolder(folder);
    const std::lock_guard guard(state.mutex);
    // The first choice wins; choosing the same folder again, even spelled differently (a/../b and
    // b clean to the same path), still returns true.
    if (state.folder.isEmpty())
        state.folder = clean;
    return state.folder == clean;
}

QString EmbeddedEngineFolder()
{
    EngineState& state = engine();
    const std::lock_guard guard(state.mutex);
    return state.folder;
}

bool EmbeddedEngineStarted()
{
    return engine().master.load() != nullptr;
}

namespace fb {

Firebird::IMaster* master()
{
    EngineState& state = engine();
    // Fast path without the lock: the acquire load pairs with the release store below, so a thread
    // that sees the pointer also sees the finished root and environment.
    if (Firebird::IMaster* started = state.master.load(std::memory_order_acquire))
        return started;
    const std::lock_guard guard(state.mutex);
    // Checked again under the mutex so that only one thread builds the root.
    if (!state.master.load(std::memory_order_relaxed)) {
        // With no folder chosen, the root goes in the temporary folder, named by the user id.
        if (state.folder.isEmpty())
            state.folder =
                cleanFolder(QDir::tempPath() + QStringLiteral("/tarnwick-firebird-%1").arg(::getuid()));
        // If buildRoot throws, the pointer stays null and the next call tries again.
        buildRoot(state.folder);
        state.master.store(Firebird::fb_get_master_interface(), std::memory_order_release);
    }
    return state.master.load(std::memory_order_relaxed);
}

Firebird::IUtil* util()
{
    return master()->getUtilInterface();
}

} // namespace fb
} // namespace tarnwick
