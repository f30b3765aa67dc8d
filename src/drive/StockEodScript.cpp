/*
 * Builds the line lists that FtpScript runs for the stock end-of-day transfer: the two login lines
 * first, then commands in the classic client's syntax.
 */
#include "drive/StockEodScript.h"

namespace tarnwick {

QStringList StockEodDayTexts(const QDate& day)
{
    QStringList days;
    // back runs from 0 to 3, so the list holds the day itself and then each earlier day, newest
    // first; addDays carries across month and year ends.
    for (int back = 0; back < 4; ++back)
        days << day.addDays(-back).toString(QStringLiteral("yyyyMMdd"));
    return days;
}

QStringList StockEodUploadScript(const QString& userName, const QString& password, const QString& ownStore,
                                 const QString& eodPath, const QDate& day)
{
    // Each mkdir comes before its Cd, so a first upload creates the folders; a mkdir that fails on
    // an existing folder does not stop the script.
    QStringList lines = {userName,
                         password,
                         QStringLiteral("mkdir Stock_EOD"),
                         QStringLiteral("Cd Stock_EOD"),
                         QStringLiteral("mkdir ") + ownStore,
                         QStringLiteral("Cd ") + ownStore,
                         QStringLiteral("lcd ") + eodPath + u'/' + ownStore,
                         QStringLiteral("binary"),
                         QStringLiteral("prompt")};
    // Each day file has a line of its own, so the outcome of one day's mput does not decide
    // another's.
    for (const QString& text : StockEodDayTexts(day))
        lines << QStringLiteral("mput M") + text + QStringLiteral(".DBF");
    lines << QStringLiteral("quit");
    return lines;
}

QStringList StockEodDownloadScript(const QString& userName, const QString& password, const QString& store,
                                   const QString& eodPath)
{
    // The download creates no folders, so a station that never uploaded fails at its Cd; FtpScript
    // then fails mget and mdel in that folder, and nothing is fetched or deleted. After the mget,
    // mdel removes only the files that mget brought in whole.
    return {userName,
            password,
            QStringLiteral("Cd Stock_EOD"),
            QStringLiteral("Cd ") + store,
            QStringLiteral("lcd ") + eodPath + u'/' + store,
            QStringLiteral("binary"),
            QStringLiteral("prompt"),
            QStringLiteral("mget *.DBF"),
            QStringLiteral("mdel *.DBF"),
            QStringLiteral("quit")};
}

} // namespace tarnwick
