/*
 * Reads the dialog's starting range from section GENERAL: Date To is today and Date From lies
 * CHANGED_DAYS days earlier, so 7 gives a week before today and the default 0 gives today.
 */
#include "sendout/SendOutDialogDates.h"

#include "base/ProfileFile.h"

namespace tarnwick {

SendOutDialogDates ReadSendOutDialogDates(const ProfileFile& mainIni, const QDate& today)
{
    const QString general = QStringLiteral("GENERAL");
    SendOutDialogDates dates;
    dates.dateFromEditable = mainIni.readString(general, QStringLiteral("CHANGED_DAYS_TF"),
                                                QStringLiteral("1")) == QStringLiteral("1");
    dates.dateTo = today;
    dates.dateFrom =
        today.addDays(-mainIni.readNumber(general, QStringLiteral("CHANGED_DAYS"), QStringLiteral("0")));
    return dates;
}

} // namespace tarnwick
