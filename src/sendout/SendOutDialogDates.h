#pragma once

#include <QDate>

// The date range the Data Send Out dialog starts with.
namespace tarnwick {

class ProfileFile;

struct SendOutDialogDates
{
    QDate dateFrom;               // today less CHANGED_DAYS days
    QDate dateTo;                 // today: also the package's file date and the last-data-out date
    bool dateFromEditable = true; // CHANGED_DAYS_TF is exactly "1"
};

// Reads CHANGED_DAYS (section GENERAL, default "0", blanks trimmed; ConversionError when it is no
// whole number) and CHANGED_DAYS_TF (default "1").
SendOutDialogDates ReadSendOutDialogDates(const ProfileFile& mainIni, const QDate& today);

} // namespace tarnwick
