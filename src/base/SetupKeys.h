#pragma once

#include "base/ProgramValues.h"

#include <QList>
#include <QString>

namespace tarnwick {

// How a setting is shown and stored.
enum class SetupKind {
    Text,     // text box, written as typed
    YesNo,    // check box; ticked when the value is exactly "Y"; written "Y"/"N"
    OneZero,  // check box; ticked when the value is exactly "1"; written "1"/"0"
    Boolean,  // check box; read as an integer (non-zero true); written "1"/"0"
    YesNoOption // option group "Yes"/"No"; "Yes" when the value is exactly "Y"; written "Y"/"N"
};

enum class SetupPage { General, Confirmation, DataOut, DataIn, CloudDrive };

struct SetupKey
{
    SetupPage page;
    QString section;
    QString key;
    SetupKind kind;
    QString defaultValue; // as the file would hold it
    QString caption;      // control caption; empty for text boxes under a heading
};

// Every key of the Setup Tools dialog, in the order "OK" writes them.
const QList<SetupKey>& SetupKeys();

// The stock fields a store may keep when stock items arrive (EXCLUDE_PLU_FIELD's default).
inline const QString DefaultExcludedStockFields =
    QStringLiteral("M_UNITCOST,M_ORDERCOST,M_LOCALCOST,M_UPDATE_COST,M_UNITCOST_OLD,M_UNITCOST_FROM,M_SHELF");

// The listed key `name` (exact). A name that is not listed is a programming error.
const SetupKey& FindSetupKey(const QString& name);

// The runs read a setting through these, so that its section and default stand only in the list.
// The text of `name`, or its default when the file does not hold it.
QString ReadSetting(const ProfileFile& ini, const QString& name);
// A check-box key as its kind reads it: exactly "Y", exactly "1", or a non-zero integer; its
// default when the file does not hold it.
bool ReadSettingFlag(const ProfileFile& ini, const QString& name);

// The value a control shows for `key`: the text, or "1"/"0" for a ticked/unticked box or option.
QString ReadSetupValue(const ProfileFile& ini, const SetupKey& key);
// Writes the state of a control in the form of its kind.
void WriteSetupValue(ProfileFile& ini, const SetupKey& key, const QString& controlValue);

// The writes that merely opening the dialog makes: the polling folder when it is empty, and at a
// main store that is an information center the sales and movement keys, which it locks off.
void ApplySetupOpeningWrites(const ProgramValues& values);

// True when the box of `key` is locked for this kind of installation.
bool SetupKeyLocked(const ProgramValues& values, const SetupKey& key);

} // namespace tarnwick
