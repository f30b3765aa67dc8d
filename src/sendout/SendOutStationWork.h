#pragma once

#include "data/Table.h"
#include "run/StationWorkers.h"
#include "sendout/SendOutContext.h"
#include "sendout/SendOutExecutor.h"
#include "sendout/SendOutLookupReader.h"
#include "sendout/SendOutPackager.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

// The run pass of Data Send Out for one station: its COPY_FROM, its zero databases, its jobs, its
// station tables and its package. A run makes one per worker; each works through the databases,
// log and token of its own context and fills zero databases through connections of its own.
namespace tarnwick {

class PackageSigner;
class ProfileFile;
class ZeroDatabases;
struct RunContext;

// What every station of one send-out shares, fixed when the run starts.
struct SendOutRunSettings
{
    const ProfileFile* mainIni = nullptr; // COPY_FROM, read when the station's turn comes
    QString startFolder;                  // the setup files
    QString pollingPath;
    SendOutInstallation installation;
    SendOutSwitches switches;
    QString outletPreset;
    QDate dateFrom;
    QDate dateTo;
    const PackageSigner* signer = nullptr;
    // Held while a statement changes the installation's own databases (Fix_PromoIsNull): workers
    // side by side would meet in the same rows, and the later would fail on an update conflict.
    std::mutex* sourceWrites = nullptr;
};

class SendOutStationWork final : public StationWorkers::Worker
{
    Q_DISABLE_COPY_MOVE(SendOutStationWork)

public:
    // Fills the stations through `zero`, or through zero databases of its own when it is null.
    // Opens the station table (the stations that send out) on the context's stock database;
    // throws DatabaseError when it cannot.
    SendOutStationWork(const SendOutRunSettings& settings, const RunContext& context, ZeroDatabases* zero);
    // Closes the lookup tables and the zero databases, so their files can be copied, packed or
    // deleted.
    ~SendOutStationWork() override;

    // Steps 4 to 12 of a station of the run pass. A database error of a copy step or of reading
    // the station's rows is an error record; what ends the run is thrown.
    void runStation(const QString& code) override;

private:
    void runJob(const SendOutStation& station, const StationJobRow& job, const QString& processFolder);
    QList<StationJobRow> readJobs(const QString& station);
    QStringList readAddedStores(const QString& station);
    void logReadError(const QString& store, const QString& table, const QString& error);

    const SendOutRunSettings& m_settings;
    const RunContext& m_context;
    std::unique_ptr<ZeroDatabases> m_ownZero;
    ZeroDatabases& m_zero;
    SendOutPackager m_packager;
    SendOutExecutor m_executor;
    SendOutLookupReader m_lookups;
    Table m_stations;
};

} // namespace tarnwick
