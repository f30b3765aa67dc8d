#pragma once

#include "registry/StationRows.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the Store Options buttons do to the station tables. Each step that fails throws
// DatabaseError and ends the action there; the steps before it stay done.
namespace tarnwick {

class ProfileFile;
class StationStore;

// One station's jobs and added stores, held between a Copy and a Paste of one opening of the
// Store Options dialog. The station's own row and its COPY_FROM entry are not part of it.
struct StationClipboard
{
    bool filled = false; // a Copy has been made (of a station that may have nothing to copy)
    QList<StationJobRow> jobs;
    QStringList addedStores;
};

// New: drops job rows left from an earlier station of the code, then appends the station with
// direction "T" and twenty "0" as settings.
void CreateStation(StationStore& store, const QString& code);

// Copy: the station's jobs and added stores.
StationClipboard CopyStation(StationStore& store, const QString& code);

// Paste: replaces the target's jobs, then its added stores, with the clipboard's. An empty
// clipboard (no Copy yet) changes nothing, where the steps would otherwise wipe the target.
void PasteStation(StationStore& store, const StationClipboard& clipboard, const QString& target);

// Remove: the station's jobs, then its row. Its added stores stay.
void RemoveStation(StationStore& store, const QString& code);

// The confirmation keys of section CONFIRMATION and their questions.
inline const QString ConfirmCopyKey = QStringLiteral("CONFIRM_COPY");
inline const QString ConfirmPasteKey = QStringLiteral("CONFIRM_PASTE");
inline const QString ConfirmRemoveKey = QStringLiteral("CONFIRM_REMOVE");
inline const QString ConfirmCopyQuestion = QStringLiteral("Are You Sure To Copy Station Properties ?");
inline const QString ConfirmPasteQuestion = QStringLiteral("Are You Sure Paste To Station Properties ?");
inline const QString ConfirmRemoveQuestion = QStringLiteral("Are You Sure To Remove Station ?");

// Whether the action asks first: the key's value upper-cased is "Y".
bool ConfirmationWanted(const ProfileFile& mainIni, const QString& key);

// The answer to an action on no selected station.
inline const QString NoStationSelectedMessage = QStringLiteral("Please Specify Store At Station List!");

} // namespace tarnwick
