#include "sendout/SendOutRun.h"

#include "base/CancelToken.h"
#include "base/Clock.h"
#include "base/Ed25519.h"
#include "base/MessageService.h"
#include "base/ProgramValues.h"
#include "base/RunLock.h"
#include "data/DatabaseError.h"
#include "data/InstallationKeys.h"
#include "data/PollingFolders.h"
#include "data/Table.h"
#include "data/dmDatabase.h"
#include "log/LogService.h"
#include "registry/StationSql.h"
#include "run/ParallelStations.h"
#include "run/RunContext.h"
#include "run/RunProgress.h"
#include "run/StationWorkers.h"
#include "run/StoreRows.h"
#include "sendout/PackageSigner.h"
#include "sendout/SendOutPackager.h"
#include "sendout/SendOutStationWork.h"
#include "sendout/ZeroDatabases.h"

#include <functional>
#include <mutex>
#include <stdexcept>

namespace tarnwick {

namespace {

const QString ReadLabel = QStringLiteral("[DataOut]");

// Clears what one run set up, however the run ends.
struct RunScope
{
    std::function<void()> end;
    ~RunScope() { end(); }
};

} // namespace

SendOutRun::SendOutRun(const ProgramValues& values, dmDatabase& database, const Clock& clock)
    : m_values(values), m_database(database), m_zero(std::make_unique<ZeroDatabases>()),
      m_installation(SendOutInstallation::from(values)), m_switches(ReadSendOutSwitches(*values.mainIni)),
      m_outletPreset(
          values.mainIni->readString(QStringLiteral("GENERAL"), QStringLiteral("OUTLET_FILE_PRESET"))),
      m_pollingPath(ReadPollingPath(*values.mainIni)), m_dateFrom(clock.today()), m_dateTo(clock.today())
{
    m_openingDates.dateFrom = m_dateFrom;
    m_openingDates.dateTo = m_dateTo;
}

SendOutRun::~SendOutRun()
{
    m_zero->close();
}

QString SendOutRun::logKind() const
{
    return LogKindDataOut;
}

void SendOutRun::prepare()
{
    m_openingDates = ReadSendOutDialogDates(*m_values.mainIni, m_dateTo);
    setDateRange(m_openingDates.dateFrom, m_openingDates.dateTo);
}

void SendOutRun::setDateRange(const QDate& dateFrom, const QDate& dateTo)
{
    m_dateFrom = dateFrom;
    m_dateTo = dateTo;
}

SendOutStart SendOutRun::check(const StoreRows& stores, MessageService& messages) const
{
    if (m_dateTo < m_dateFrom) {
        messages.error(DateRangeErrorText);
        return SendOutStart::DateRangeError;
    }
    return CountTicked(stores) > 0 ? SendOutStart::Ready : SendOutStart::NothingTicked;
}

QString SendOutRun::stationFilter() const
{
    return SendOutStationFilter();
}

void SendOutRun::run(StoreRows& stores, const RunContext& context)
{
    if (m_dateTo < m_dateFrom)
        throw std::runtime_error(DateRangeErrorText.toStdString());
    const RunLock lock(m_values.startFolder);
    m_stores = &stores;
    m_context = &context;
    m_signer = std::make_unique<PackageSigner>(InstallationKeys(m_values.startFolder), m_installation.ownStore);
    const RunScope scope{[this] {
        // The zero databases are left closed, so their files can be copied, packed or deleted.
        m_zero->close();
        m_signer.reset();
        m_context = nullptr;
        m_stores = nullptr;
    }};

    Table stations(m_database.QDBStock(), StationTable);
    stations.setIndexFieldNames(StationColumn::Store);
    stations.setFilter(SendOutStationFilter());
    stations.setFiltered(true);
    stations.open();
    preparationPass(stations);
    stations.close();
    runPass();
}

void SendOutRun::preparationPass(Table& stations)
{
    m_database.makePollingFolders(StationCodesQuery());
    SendOutPackager packager(*m_zero, m_database, m_context->log, m_pollingPath, m_signer.get());
    StoreRows& stores = *m_stores;
    for (int row = 0; row < stores.storeCount(); ++row) {
        m_context->cancel.throwIfRequested();
        if (stores.isTicked(row)) {
            const QString station = stores.storeCode(row);
            if (!IsSafeStationCode(station)) {
                // A list row that names no folder under the polling folder: nothing is written for it.
                m_context->log.AddLogRecord(station, LogKindDataOut, LogError,
                                            QStringLiteral("Not a store code: ") + station,
                                            QStringLiteral("Station refused"));
                continue;
            }
            packager.PrepareSendOut(station);
            // The last data out is written now, before any data is extracted, whatever follows.
            try {
                if (stations.locate(StationColumn::Store, station)) {
                    stations.edit();
                    stations.field(StationColumn::ProcessOut).setValue(m_dateTo);
                    stations.post();
                }
            } catch (const DatabaseError& error) {
                stations.cancel();
                logReadError(station, StationTable, error.message());
            }
        }
        m_context->progress.idle();
    }
}

void SendOutRun::runPass()
{
    const ProfileFile& ini = *m_values.mainIni;
    StationWorkers workers(ReadParallelStations(ini));
    if (workers.count() > 1) {
        // Workers side by side sign at once: the key pair is made first, so that all sign with the
        // same one. A key that cannot be made is left for each package to report.
        try {
            InstallationKeys(m_values.startFolder).ownPublicKey();
        } catch (const KeyError&) {
        }
    }
    std::mutex sourceWrites;
    SendOutRunSettings settings;
    settings.mainIni = &ini;
    settings.startFolder = m_values.startFolder;
    settings.pollingPath = m_pollingPath;
    settings.installation = m_installation;
    settings.switches = m_switches;
    settings.outletPreset = m_outletPreset;
    settings.dateFrom = m_dateFrom;
    settings.dateTo = m_dateTo;
    settings.signer = m_signer.get();
    settings.sourceWrites = &sourceWrites;

    workers.setSelectsRows(true);
    // Refused with a record by the preparation pass.
    workers.setStationCheck([](const QString& station) { return IsSafeStationCode(station); });
    // A station takes over the application database of its COPY_FROM station as that station's
    // folder holds it when the copy is made: filled when it came earlier in the list, fresh when it
    // comes later. Side by side the two never overlap, so the copy is the same.
    workers.setLinks([&ini](const QString& station) {
        const QString source = ini.readString(QStringLiteral("COPY_FROM"), station);
        return source.isEmpty() ? QStringList() : QStringList{source};
    });
    // The log window shows one station at a time; side by side it keeps the lines of all.
    workers.setRowHook([this, &workers](int) {
        if (!workers.sideBySide())
            m_context->log.ClearLogText();
    });
    workers.run(*m_stores, *m_context, [&settings, this, &workers](const RunContext& context) {
        return std::make_unique<SendOutStationWork>(settings, context,
                                                    workers.sideBySide() ? nullptr : m_zero.get());
    });
}

void SendOutRun::logReadError(const QString& store, const QString& table, const QString& error)
{
    m_context->log.AddLogRecord(store, LogKindDataOut, LogError, ReadLabel + error, table);
}

} // namespace tarnwick
