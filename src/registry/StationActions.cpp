/*
 * Carries out New, Copy, Paste and Remove on a StationStore, and reads whether an action asks for
 * confirmation first. Each action makes its store calls in a fixed order, deleting before
 * appending.
 */
#include "registry/StationActions.h"

#include "base/ProfileFile.h"
#include "registry/StationStore.h"

namespace tarnwick {

void CreateStation(StationStore& store, const QString& code)
{
    // Clearing first stops the new station from taking over job rows stored under the same code.
    store.deleteJobs(code);
    store.appendStation(NewStationRow(code));
}

StationClipboard CopyStation(StationStore& store, const QString& code)
{
    StationClipboard clipboard;
    clipboard.jobs = store.jobs(code);
    clipboard.addedStores = store.addedStores(code);
    // Set even when both lists are empty, so pasting the copy of an empty station clears the
    // target.
    clipboard.filled = true;
    return clipboard;
}

void PasteStation(StationStore& store, const StationClipboard& clipboard, const QString& target)
{
    if (!clipboard.filled)
        return;
    store.deleteJobs(target);
    // Each row is taken by value, so rewriting its store leaves the clipboard intact for another
    // Paste.
    for (StationJobRow job : clipboard.jobs) {
        job.store = target;
        store.appendJob(job);
    }
    store.deleteAddedStores(target);
    for (const QString& addedStore : clipboard.addedStores)
        store.appendAddedStore(target, addedStore);
}

void RemoveStation(StationStore& store, const QString& code)
{
    store.deleteJobs(code);
    store.deleteStation(code);
}

bool ConfirmationWanted(const ProfileFile& mainIni, const QString& key)
{
    // Upper-casing first means "y" counts as well as "Y".
    return mainIni.readString(QStringLiteral("CONFIRMATION"), key).toUpper() == QStringLiteral("Y");
}

} // namespace tarnwick
