#include "registry/StationWarning.h"

namespace tarnwick {

QString StationWarningWord(const QDate& processOut, const QDateTime& now, int changedDays)
{
    if (!processOut.isValid())
        return QStringLiteral("Warning");
    // A date stands for the start of its day, so with 0 days a send-out of today is already late.
    QDateTime sentOut = now;
    sentOut.setDate(processOut);
    sentOut.setTime(QTime(0, 0));
    if (sentOut < now.addDays(-changedDays))
        return QStringLiteral("Warning");
    return QStringLiteral("Done");
}

} // namespace tarnwick
