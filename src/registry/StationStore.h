#pragma once

#include "registry/StationRows.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarnwick {

class Connection;

// The three station tables of the stock database (`QDBStock`), read and written through the
// database layer. Every change is committed at once; a failure throws DatabaseError and leaves
// whatever was done before it.
class StationStore final
{
public:
    explicit StationStore(Connection& stock);

    Connection& connection() const { return m_stock; }

    // Every station, in `P_STORE` order.
    QList<StationRow> stations();
    std::optional<StationRow> station(const QString& code);
    bool hasStation(const QString& code);

    void appendStation(const StationRow& row);
    // Writes the settings string and, when given, the direction of a station. False when no station
    // has the code (nothing is written).
    bool updateStation(const QString& code, const std::optional<QString>& active, const QString& status);
    // False when no station has the code.
    bool deleteStation(const QString& code);

    // The station's job rows, in table order.
    QList<StationJobRow> jobs(const QString& code);
    void appendJob(const StationJobRow& row);
    // "DELETE FROM POL_STATION_JOB WHERE P_STORE=..." as one statement.
    void deleteJobs(const QString& code);

    // The station's added stores (`P_STORE_ADD`), in code order.
    QStringList addedStores(const QString& code);
    void appendAddedStore(const QString& code, const QString& addedStore);
    // Changes one added store into another; false when the station has no such added store.
    bool replaceAddedStore(const QString& code, const QString& addedStore, const QString& replacement);
    // False when the station has no such added store.
    bool deleteAddedStore(const QString& code, const QString& addedStore);
    // "DELETE FROM POL_STATION_ADD WHERE P_STORE=..." as one statement.
    void deleteAddedStores(const QString& code);

    // Runs one statement on the stock database through a query made for it.
    int execute(const QString& sql);

private:
    Connection& m_stock;
};

} // namespace tarnwick
