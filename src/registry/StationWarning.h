#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace tarnwick {

// The "Warning" column of the station lists: "Warning" when the last send-out date is empty or
// earlier than `now` less `changedDays` days, "Done" otherwise.
QString StationWarningWord(const QDate& processOut, const QDateTime& now, int changedDays);

} // namespace tarnwick
