/*
 * Checks how the send-out reads its setup. ReadSendOutSwitches turns profile keys into on/off
 * switches and a list of enabled sales tables. SendOutInstallation::from turns the start-up values
 * into flags. SendOutStation takes digits from its status text and builds quoted SQL lists.
 * SendOutContext upper-cases the job's mode letter.
 */
#include "sendout/SendOutContext.h"
#include "base/ProfileFile.h"
#include "base/ProgramValues.h"

#include "SendOutTestContext.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// The folder is empty, so the profile has no file to read. Every switch must then come out false,
// and no sales table is switched on.
TEST(SendOutSwitchesTest, missingKeysAreAllOff)
{
    TempFolder folder;
    const ProfileFile ini(folder.filePath(s("Tarnwick.ini")));
    const SendOutSwitches switches = ReadSendOutSwitches(ini);
    EXPECT_FALSE(switches.alwaysPriorMonthOut);
    EXPECT_FALSE(switches.processOutHqMovement);
    EXPECT_FALSE(switches.supplierLink);
    EXPECT_TRUE(switches.salesTablesOn.isEmpty());
}

// A sales key counts as on when its value is a nonzero number. "1", "2" and "-1" all qualify. "0",
// "Y" and "yes" do not. POS_ATTENDANCE=1 is missing from the expected list, so a number alone does
// not put a key in the list. The lower-case section name and the CRLF line ends are still read,
// and PROCESS_OUT_HQ_MOVEMENT=3 counts as on.
TEST(SendOutSwitchesTest, readsBooleansAsNumbersAndTheSupplierLinkAsYesNo)
{
    TempFolder folder;
    const ProfileFile ini(folder.write(s("Tarnwick.ini"),
                                       "[GENERAL]\r\nSUPPLIER_LINK=Y\r\n"
                                       "[sales_transaction]\r\n"
                                       "POS_SALES=1\r\nPOS_SALESDTL=Y\r\nPOS_PAYMENT=2\r\n"
                                       "POS_CLOSEINFO=0\r\nPOS_PAYSUMM=-1\r\n"
                                       "POS_TRANSVOID=yes\r\nPOS_SUBDTL=1\r\n"
                                       "POS_ATTENDANCE=1\r\nALWAYS_PRIOR_MONTH_OUT=1\r\n"
                                       "[STOCK_MOVEMENT]\r\nPROCESS_OUT_HQ_MOVEMENT=3\r\n"));
    const SendOutSwitches switches = ReadSendOutSwitches(ini);
    EXPECT_TRUE(switches.alwaysPriorMonthOut);
    EXPECT_TRUE(switches.processOutHqMovement);
    EXPECT_TRUE(switches.supplierLink);
    EXPECT_EQ(switches.salesTablesOn,
              (QStringList{s("POS_SALES"), s("POS_PAYMENT"), s("POS_PAYSUMM"), s("POS_SUBDTL")}));
}

// SUPPLIER_LINK must be exactly "Y", so "y" is off. The numeric switches treat the words "Y" and
// "true" as off rather than as true. This profile uses bare LF line ends.
TEST(SendOutSwitchesTest, lowerCaseSupplierLinkAndWordsAreOff)
{
    TempFolder folder;
    const ProfileFile ini(folder.write(s("Tarnwick.ini"),
                                       "[GENERAL]\nSUPPLIER_LINK=y\n"
                                       "[SALES_TRANSACTION]\nALWAYS_PRIOR_MONTH_OUT=Y\n"
                                       "[STOCK_MOVEMENT]\nPROCESS_OUT_HQ_MOVEMENT=true\n"));
    const SendOutSwitches switches = ReadSendOutSwitches(ini);
    EXPECT_FALSE(switches.supplierLink);
    EXPECT_FALSE(switches.alwaysPriorMonthOut);
    EXPECT_FALSE(switches.processOutHqMovement);
}

// mainStore and stockPost are true only for an exact "Y". informationCenter follows "Y"/"N" the
// same way, and ownStore is copied from defaultStore.
TEST(SendOutInstallationTest, takesTheStartUpValues)
{
    ProgramValues values;
    values.mainStore = s("Y");
    values.stockPost = s("y"); // only "Y" posts
    values.defaultStore = s("HQ");
    values.informationCenter = s("N");
    const SendOutInstallation installation = SendOutInstallation::from(values);
    EXPECT_TRUE(installation.mainStore);
    EXPECT_FALSE(installation.stockPost);
    EXPECT_FALSE(installation.informationCenter);
    EXPECT_EQ(installation.ownStore, s("HQ"));

    values.mainStore = s("y");
    values.stockPost = s("Y");
    values.informationCenter = s("Y");
    const SendOutInstallation remote = SendOutInstallation::from(values);
    EXPECT_FALSE(remote.mainStore);
    EXPECT_TRUE(remote.stockPost);
    EXPECT_TRUE(remote.informationCenter);
}

// The first status character, '3', is the store type digit, and the second, '4', is the price
// level digit. With digit '3' the added-store list is parenthesised and starts with the station's
// own code. Embedded quotes are doubled, so S'9 becomes 'S''9'. The price-level list starts with
// 'ERR' and quotes each comma-separated level.
TEST(SendOutStationTest, listsAddedStoresOnlyForAnInformationCenterAndQuotesThePriceLevels)
{
    SendOutStation station;
    station.code = s("S001");
    station.status = s("34000000000000000000");
    station.addedStores = {s("S007"), s("S'9")};
    station.selectedPriceLevels = s("NORM,EM");
    EXPECT_EQ(station.storeTypeDigit(), QLatin1Char('3'));
    EXPECT_EQ(station.priceLevelDigit(), QLatin1Char('4'));
    EXPECT_EQ(station.addedStoreList(), s("('S001','S007','S''9')"));
    EXPECT_EQ(station.selectedPriceLevelList(), s("'ERR','NORM','EM'"));
    // With store type digit '0' the same added stores give an empty string.
    station.status = s("04000000000000000000");
    EXPECT_EQ(station.addedStoreList(), QString());
}

// A lower-case job status of "c" comes back as "C".
TEST(SendOutContextTest, comparesTheModeLetterUpperCased)
{
    SendOutContext context;
    context.job.status = s("c");
    EXPECT_EQ(context.modeLetter(), s("C"));
}

} // namespace
