#pragma once

#include "registry/StationRows.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarnwick {

class ProfileFile;
struct ProgramValues;

// Who this installation is (store identity file, read at start-up).
struct SendOutInstallation
{
    bool mainStore = false;        // `MAIN_STORE` is "Y"
    bool informationCenter = true; // the information-center flag is "Y"
    bool stockPost = false;        // `STOCK_POST` is "Y": this store posts its own inventory
    QString ownStore;              // `DEFAULT_STORE`

    static SendOutInstallation from(const ProgramValues& values);
};

// The settings of the main configuration file that change what the rules send.
struct SendOutSwitches
{
    bool alwaysPriorMonthOut = false;  // `ALWAYS_PRIOR_MONTH_OUT` (`SALES_TRANSACTION`), boolean
    bool processOutHqMovement = false; // `PROCESS_OUT_HQ_MOVEMENT` (`STOCK_MOVEMENT`), boolean
    bool supplierLink = false;         // `SUPPLIER_LINK` (`GENERAL`) is "Y"
    // The keys of section `SALES_TRANSACTION` that are on, of `POS_SALES`, `POS_SALESDTL`,
    // `POS_PAYMENT`, `POS_CLOSEINFO`, `POS_PAYSUMM`, `POS_TRANSVOID`, `POS_SUBDTL`.
    QStringList salesTablesOn;

    bool salesTableOn(const QString& key) const { return salesTablesOn.contains(key); }
};

// The sales-table keys of section `SALES_TRANSACTION`, in the order the sales rule sends them.
QStringList SalesTableKeys();

// Reads the switches from the main configuration file at the moment of the call.
SendOutSwitches ReadSendOutSwitches(const ProfileFile& mainIni);

// The station a package is built for, as the run works it out once per station.
struct SendOutStation
{
    QString code;                // `P_STORE` of `POL_STATION`
    QString status;              // `P_STATUS` of `POL_STATION`: store type and price level digits
    QStringList addedStores;     // `P_STORE_ADD` of its `POL_STATION_ADD` rows, in table order
    QString copyFrom;            // its `COPY_FROM` value, empty for none
    QString selectedPriceLevels; // `P_TABLE` of its SELPRC job row, empty for none

    QChar storeTypeDigit() const;
    QChar priceLevelDigit() const;
    // ('S001','S007') for a station of store type "3", empty otherwise.
    QString addedStoreList() const;
    // 'ERR','NORM','EM'.
    QString selectedPriceLevelList() const;
};

// What the databases say at run time, read by the run before it plans a job (LookupsFor tells
// which of them a routine needs; the others may stay as they are).
struct SendOutLookups
{
    bool dateUpdateHasRows = false; // `MAS_DATE_UPDATE` holds at least one row
    // `M_UPDATE` of the `MAS_DATE_UPDATE` row whose `M_FILE` is the job code: none when there is no
    // such row, a null QDateTime when the row's `M_UPDATE` is null.
    std::optional<QDateTime> jobDateUpdate;
    // `M_DefaultPrice` of `MAS_STORE` for the own store and for the station: none when the store
    // is missing or the value is null.
    std::optional<QString> mainDefaultPrice;
    std::optional<QString> stationDefaultPrice;
};

// Everything a routine reads to plan one job row.
struct SendOutContext
{
    SendOutInstallation installation;
    SendOutStation station;
    QDate dateFrom;
    QDate dateTo;
    SendOutSwitches switches;
    StationJobRow job;
    SendOutLookups lookups;

    // `P_STATUS` of the job row upper-cased: "C", "A", "I".
    QString modeLetter() const;
};

} // namespace tarnwick
