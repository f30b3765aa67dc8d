/*
 * Fills the parts of the send-out context that come from configuration. The installation's
 * identity comes from the program values and the switches from the main configuration file. The
 * station's digits and SQL lists are delegated to the station-status helpers.
 */
#include "sendout/SendOutContext.h"

#include "base/ProfileFile.h"
#include "base/ProgramValues.h"
#include "registry/SendOutLists.h"
#include "registry/StationStatus.h"

namespace tarnwick {

SendOutInstallation SendOutInstallation::from(const ProgramValues& values)
{
    // Only an exact "Y" in STOCK_POST counts, so a lower-case "y" or a blank leaves stockPost
    // false.
    return {values.isMainStore(), values.isInformationCenter(), values.stockPost == QStringLiteral("Y"),
            values.defaultStore};
}

QStringList SalesTableKeys()
{
    return {QStringLiteral("POS_SALES"),     QStringLiteral("POS_SALESDTL"), QStringLiteral("POS_PAYMENT"),
            QStringLiteral("POS_CLOSEINFO"), QStringLiteral("POS_PAYSUMM"),  QStringLiteral("POS_TRANSVOID"),
            QStringLiteral("POS_SUBDTL")};
}

SendOutSwitches ReadSendOutSwitches(const ProfileFile& mainIni)
{
    const QString sales = QStringLiteral("SALES_TRANSACTION");
    SendOutSwitches switches;
    switches.alwaysPriorMonthOut = mainIni.readBool(sales, QStringLiteral("ALWAYS_PRIOR_MONTH_OUT"), false);
    switches.processOutHqMovement =
        mainIni.readBool(QStringLiteral("STOCK_MOVEMENT"), QStringLiteral("PROCESS_OUT_HQ_MOVEMENT"), false);
    switches.supplierLink = mainIni.readYesNo(QStringLiteral("GENERAL"), QStringLiteral("SUPPLIER_LINK"));
    // Each sales-table key that reads true is kept in salesTablesOn; a missing key counts as off,
    // so by default no sales table is sent.
    for (const QString& key : SalesTableKeys()) {
        if (mainIni.readBool(sales, key, false))
            switches.salesTablesOn << key;
    }
    return switches;
}

QChar SendOutStation::storeTypeDigit() const
{
    return StoreTypeDigit(status);
}

QChar SendOutStation::priceLevelDigit() const
{
    return PriceLevelDigit(status);
}

QString SendOutStation::addedStoreList() const
{
    return AddedStoreList(code, status, addedStores);
}

QString SendOutStation::selectedPriceLevelList() const
{
    return SelectedPriceLevelList(selectedPriceLevels);
}

QString SendOutContext::modeLetter() const
{
    // Upper-casing lets a lower-case status such as "a" match the "A" tests of the plans.
    return job.status.toUpper();
}

} // namespace tarnwick
