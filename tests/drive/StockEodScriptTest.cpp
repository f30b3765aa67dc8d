/*
 * Checks the text builders behind the stock end-of-day transfer: the four yyyyMMdd day texts
 * counting back from the chosen day, and the exact FTP command lines of the upload and download
 * scripts, which open with the user name and password.
 */
#include "drive/StockEodScript.h"

#include <gtest/gtest.h>

using namespace tarnwick;

TEST(StockEodScriptTest, theFourDaysReachBackIntoThePreviousMonth)
{
    // 3 March 2014 steps back through 2 and 1 March to 28 February, since 2014 has no 29 February.
    EXPECT_EQ(StockEodDayTexts(QDate(2014, 3, 3)),
              QStringList({QStringLiteral("20140303"), QStringLiteral("20140302"), QStringLiteral("20140301"),
                           QStringLiteral("20140228")}));
    // Here the count crosses a year, so 2 January 2016 reaches back to 30 December 2015.
    EXPECT_EQ(StockEodDayTexts(QDate(2016, 1, 2)),
              QStringList({QStringLiteral("20160102"), QStringLiteral("20160101"), QStringLiteral("20151231"),
                           QStringLiteral("20151230")}));
}

TEST(StockEodScriptTest, theUploadScriptSendsTheFourDayFilesOfTheOwnStore)
{
    // Each day text becomes one mput of M<day>.DBF from /eod/<store>, after the Stock_EOD and
    // store folders are made and entered.
    EXPECT_EQ(
        StockEodUploadScript(QStringLiteral("user"), QStringLiteral("secret"), QStringLiteral("0001"),
                             QStringLiteral("/eod"), QDate(2014, 3, 3)),
        QStringList({QStringLiteral("user"), QStringLiteral("secret"), QStringLiteral("mkdir Stock_EOD"),
                     QStringLiteral("Cd Stock_EOD"), QStringLiteral("mkdir 0001"), QStringLiteral("Cd 0001"),
                     QStringLiteral("lcd /eod/0001"), QStringLiteral("binary"), QStringLiteral("prompt"),
                     QStringLiteral("mput M20140303.DBF"), QStringLiteral("mput M20140302.DBF"),
                     QStringLiteral("mput M20140301.DBF"), QStringLiteral("mput M20140228.DBF"),
                     QStringLiteral("quit")}));
}

TEST(StockEodScriptTest, theDownloadScriptFetchesAndDeletesEveryDayFileOfTheStation)
{
    // The download takes no date and makes no folders; it fetches every .DBF of the station and
    // then deletes them on the server.
    EXPECT_EQ(StockEodDownloadScript(QStringLiteral("user"), QStringLiteral("secret"), QStringLiteral("0002"),
                                     QStringLiteral("/eod")),
              QStringList({QStringLiteral("user"), QStringLiteral("secret"), QStringLiteral("Cd Stock_EOD"),
                           QStringLiteral("Cd 0002"), QStringLiteral("lcd /eod/0002"),
                           QStringLiteral("binary"), QStringLiteral("prompt"), QStringLiteral("mget *.DBF"),
                           QStringLiteral("mdel *.DBF"), QStringLiteral("quit")}));
}
