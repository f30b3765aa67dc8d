/*
 * Keeps the one list of setup keys, each with its page, section, kind, default and caption, and
 * converts between what the profile file holds and what a dialog control shows. FindSetupKey looks
 * a name up in that list, and the Read functions go through the entry it returns, so a key's
 * section and default are written down only once. WriteSetupValue writes a control's "1"/"0" or
 * text back in its kind's form. ApplySetupOpeningWrites and SetupKeyLocked use the installation's
 * ProgramValues to decide what the dialog forces and what it locks.
 */
#include "base/SetupKeys.h"

#include <QDir>
#include <QSysInfo>

namespace tarnwick {

namespace {

// Section names of the profile file, shared by the list entries and the opening writes so that
// both address the same sections.
const QString General = QStringLiteral("GENERAL");
const QString Confirmation = QStringLiteral("CONFIRMATION");
const QString Sales = QStringLiteral("SALES_TRANSACTION");
const QString Movement = QStringLiteral("STOCK_MOVEMENT");
const QString Memory = QStringLiteral("MEMORY");
const QString Ftp = QStringLiteral("FTP");

// Keys a main store that is an information center switches off when the dialog opens, in that order.
const QStringList InformationCenterSalesKeys = {
    QStringLiteral("POS_CLOSEINFO"), QStringLiteral("POS_PAYMENT"),  QStringLiteral("POS_PAYSUMM"),
    QStringLiteral("POS_SALESDTL"),  QStringLiteral("POS_TRANSVOID"), QStringLiteral("POS_SALES"),
    QStringLiteral("POS_TIME_ATTENDANCE")};

// A control value counts as ticked only when it is exactly "1"; empty or any other text is
// unticked.
bool isTicked(const QString& value)
{
    return value == QStringLiteral("1");
}

} // namespace

const QList<SetupKey>& SetupKeys()
{
    using K = SetupKind;
    using P = SetupPage;
    // A function-local static, built on the first call, so QSysInfo::machineHostName() is read
    // once per process to make the SERVER_HOSTNAME default.
    static const QList<SetupKey> keys = {
        {P::General, General, QStringLiteral("CHANGED_DAYS"), K::Text, QStringLiteral("0"), {}},
        {P::General, General, QStringLiteral("CHANGED_DAYS_TF"), K::OneZero, QStringLiteral("1"), QStringLiteral("Allow To Change")},
        {P::General, General, QStringLiteral("POLLING_PATH"), K::Text, {}, {}},
        {P::General, General, QStringLiteral("STOCK_EOD_PATH"), K::Text, {}, {}},
        {P::DataOut, General, QStringLiteral("SUPPLIER_LINK"), K::YesNo, {}, QStringLiteral("Export Supplier Link")},
        {P::General, Memory, QStringLiteral("GetDiskFreeSpaceA"), K::YesNo, {}, QStringLiteral("#GetDiskFreeSpaceA")},
        {P::General, General, QStringLiteral("STOCK_EOD"), K::YesNo, {}, QStringLiteral("Enable")},
        // Empty: as many as the machine has cores, at most 4 (see run/ParallelStations.h).
        {P::General, General, QStringLiteral("PARALLEL_STATIONS"), K::Text, {}, QStringLiteral("Stations at once")},
        {P::Confirmation, Confirmation, QStringLiteral("CONFIRM_REMOVE"), K::YesNo, {}, QStringLiteral("Confirm Remove Station")},
        {P::Confirmation, Confirmation, QStringLiteral("CONFIRM_COPY"), K::YesNo, {}, QStringLiteral("Confirm To Copy Station")},
        {P::Confirmation, Confirmation, QStringLiteral("CONFIRM_PASTE"), K::YesNo, {}, QStringLiteral("Confirm To Paste Station")},
        {P::Confirmation, Confirmation, QStringLiteral("CONFIRM_DELETE_SUPP_STK_CUST"), K::YesNo, {}, QStringLiteral("Delete Data When Description = ")},
        {P::Confirmation, Confirmation, QStringLiteral("TEXT_DELETE_SUPP_STK_CUST"), K::Text, QStringLiteral("#"), {}},
        {P::DataIn, General, QStringLiteral("CLEAR_DATA_FIRST"), K::YesNoOption, {}, QStringLiteral("Data Clear First If Transmission In [ALL] Mode")},
        {P::DataIn, General, QStringLiteral("CLEAR_CHILD"), K::YesNoOption, {}, QStringLiteral("Delete Sub Link Records If Those Not In Master List")},
        {P::DataIn, General, QStringLiteral("EXCLUDE_PLU_COST"), K::Boolean, QStringLiteral("0"), QStringLiteral("Product data in excluded:")},
        {P::DataIn, General, QStringLiteral("EXCLUDE_PLU_FIELD"), K::Text, DefaultExcludedStockFields, {}},
        {P::DataOut, Sales, QStringLiteral("POS_CLOSEINFO"), K::Boolean, QStringLiteral("0"), QStringLiteral("Sales Close Information")},
        {P::DataOut, Sales, QStringLiteral("POS_PAYMENT"), K::Boolean, QStringLiteral("0"), QStringLiteral("Payment Details")},
        {P::DataOut, Sales, QStringLiteral("POS_PAYSUMM"), K::Boolean, QStringLiteral("0"), QStringLiteral("Payment Summary")},
        {P::DataOut, Sales, QStringLiteral("POS_SALESDTL"), K::Boolean, QStringLiteral("0"), QStringLiteral("Sales Information")},
        {P::DataOut, Sales, QStringLiteral("POS_TRANSVOID"), K::Boolean, QStringLiteral("0"), QStringLiteral("Sales Details")},
        {P::DataOut, Sales, QStringLiteral("POS_SALES"), K::Boolean, QStringLiteral("0"), QStringLiteral("Sales Void Details")},
        {P::DataOut, Sales, QStringLiteral("ALWAYS_PRIOR_MONTH_OUT"), K::Boolean, QStringLiteral("0"), QStringLiteral("Always w/ Prior Month")},
        {P::DataOut, Movement, QStringLiteral("PROCESS_OUT_HQ_MOVEMENT"), K::Boolean, QStringLiteral("0"), QStringLiteral("HQ Movement (For Main Store Only)")},
        {P::DataOut, General, QStringLiteral("OUTLET_FILE_PRESET"), K::Text, {}, {}},
        {P::CloudDrive, Ftp, QStringLiteral("SERVER_HOSTNAME"), K::Text, QSysInfo::machineHostName(), QStringLiteral("Server Name")},
        {P::CloudDrive, Ftp, QStringLiteral("USER_NAME"), K::Text, QStringLiteral("administrator"), QStringLiteral("User Name")},
        {P::CloudDrive, Ftp, QStringLiteral("PASSWORD"), K::Text, QStringLiteral("7395028461"), QStringLiteral("Password")},
        {P::CloudDrive, Ftp, QStringLiteral("ROOT"), K::Text, {}, QStringLiteral("Root Directory")},
        {P::CloudDrive, Ftp, QStringLiteral("USED_PASSIVE"), K::OneZero, QStringLiteral("1"), QStringLiteral("Passive Mode")},
        {P::CloudDrive, Ftp, QStringLiteral("CREATE_LOG_FILE"), K::OneZero, QStringLiteral("1"), QStringLiteral("Generate Drive Log")},
        {P::CloudDrive, Ftp, QStringLiteral("REPLACE_LOCAL_EXISTS_FILE"), K::OneZero, QStringLiteral("1"), QStringLiteral("Replace Local File")},
        {P::CloudDrive, Ftp, QStringLiteral("DELETE_FTP_FILE_AFTER_RECEIVED"), K::OneZero, QStringLiteral("1"), QStringLiteral("Delete After Download")},
        {P::CloudDrive, Ftp, QStringLiteral("USE_TLS"), K::OneZero, QStringLiteral("0"), QStringLiteral("Use TLS")},
    };
    return keys;
}

// A linear search that compares only the key name and not the section, so the first entry with
// that name wins. qFatal ends the process, which is why no return follows it.
const SetupKey& FindSetupKey(const QString& name)
{
    for (const SetupKey& key : SetupKeys()) {
        if (key.key == name)
            return key;
    }
    qFatal("No setup key %s", qPrintable(name));
}

// Returns the raw text whatever the kind: a YesNo key gives the file's "Y"/"N" (or whatever it
// holds), not "1"/"0", so check-box keys belong with ReadSettingFlag.
QString ReadSetting(const ProfileFile& ini, const QString& name)
{
    const SetupKey& key = FindSetupKey(name);
    return ini.readString(key.section, key.key, key.defaultValue);
}

// True exactly when ReadSetupValue gives "1": any check kind that reads as on, or a Text key whose
// text is exactly "1".
bool ReadSettingFlag(const ProfileFile& ini, const QString& name)
{
    return ReadSetupValue(ini, FindSetupKey(name)) == QStringLiteral("1");
}

// Each check kind is normalised to "1"/"0". For example, a YesNo value of "y" is not "Y" and gives
// "0". For a Boolean key, the default "0" becomes false for readBool, and a file value of "2"
// gives "1".
QString ReadSetupValue(const ProfileFile& ini, const SetupKey& key)
{
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    switch (key.kind) {
    case SetupKind::Text:
        return ini.readString(key.section, key.key, key.defaultValue);
    case SetupKind::YesNo:
    case SetupKind::YesNoOption:
        return flag(ini.readString(key.section, key.key, key.defaultValue) == QStringLiteral("Y"));
    case SetupKind::OneZero:
        return flag(ini.readString(key.section, key.key, key.defaultValue) == QStringLiteral("1"));
    case SetupKind::Boolean:
        return flag(ini.readBool(key.section, key.key, key.defaultValue == QStringLiteral("1")));
    }
    // Reached only when `kind` holds a value outside the enumerators; it gives empty text.
    return {};
}

// Text is written as typed, empty included. OneZero and Boolean share writeBool, so both store the
// same form whatever the file held before.
void WriteSetupValue(ProfileFile& ini, const SetupKey& key, const QString& controlValue)
{
    switch (key.kind) {
    case SetupKind::Text:
        ini.writeString(key.section, key.key, controlValue);
        return;
    case SetupKind::YesNo:
    case SetupKind::YesNoOption:
        ini.writeString(key.section, key.key, isTicked(controlValue) ? QStringLiteral("Y") : QStringLiteral("N"));
        return;
    case SetupKind::OneZero:
    case SetupKind::Boolean:
        ini.writeBool(key.section, key.key, isTicked(controlValue));
        return;
    }
}

// The writes go into the shared mainIni that every holder of these ProgramValues sees. Any
// informationCenter other than exactly "N", empty included, counts as an information center. For
// example, mainStore "Y" with informationCenter "" switches all seven listed sales keys and
// PROCESS_OUT_HQ_MOVEMENT to false.
void ApplySetupOpeningWrites(const ProgramValues& values)
{
    ProfileFile& ini = *values.mainIni;
    if (values.isMainStore() && values.informationCenter != QStringLiteral("N")) {
        for (const QString& key : InformationCenterSalesKeys)
            ini.writeBool(Sales, key, false);
        ini.writeBool(Movement, QStringLiteral("PROCESS_OUT_HQ_MOVEMENT"), false);
    }
    // POLLING_PATH is filled only when it reads empty. For example, startFolder "/srv/shop" gives
    // "/srv/shop/Data/Tarnwick/" on Linux, where toNativeSeparators keeps the slashes, with a
    // trailing separator.
    if (ReadPollingPath(ini).isEmpty()) {
        const QString polling = QDir::toNativeSeparators(values.startFolder + QStringLiteral("/Data/Tarnwick/"));
        ini.writeString(General, QStringLiteral("POLLING_PATH"), polling);
    }
}

// The order of the tests matters. SUPPLIER_LINK comes first and is locked only when this is not
// the main store. Outside a main store no other key is locked. A main store that is an information
// center locks the Boolean SALES_TRANSACTION keys and PROCESS_OUT_HQ_MOVEMENT. Any other main
// store locks the YesNoOption keys.
bool SetupKeyLocked(const ProgramValues& values, const SetupKey& key)
{
    if (key.key == QStringLiteral("SUPPLIER_LINK"))
        return !values.isMainStore();
    if (!values.isMainStore())
        return false;
    if (values.informationCenter != QStringLiteral("N"))
        return (key.section == Sales && key.kind == SetupKind::Boolean) ||
               key.key == QStringLiteral("PROCESS_OUT_HQ_MOVEMENT");
    return key.kind == SetupKind::YesNoOption;
}

} // namespace tarnwick
