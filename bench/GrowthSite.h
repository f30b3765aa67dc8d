#pragma once

#include "base/ProfileFile.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <array>

namespace tarnwick::bench {

// The three runs the growth bench measures.
enum class GrowthStep { SendOut, Upload, Download };
inline constexpr std::array GrowthSteps{GrowthStep::SendOut, GrowthStep::Upload, GrowthStep::Download};

// One worker, or as many as the program takes by itself.
enum class GrowthWorkers { One, Default };
inline constexpr std::array BothGrowthWorkers{GrowthWorkers::One, GrowthWorkers::Default};

// A demo head office with N branches and what the growth bench does around its runs: the settings it
// writes, the folders it prepares before a run and checks after it. Throws std::runtime_error when a
// folder cannot be prepared.
class GrowthSite final
{
public:
    // `ftpRoot`: the folder the FTP server serves.
    GrowthSite(int stations, QString folder, QString ftpRoot);

    const QString& folder() const { return m_folder; }
    int stations() const { return m_stations; }

    // The FTP settings of section FTP: the server (host:port), its login, passive mode, server
    // copies deleted once fetched.
    void pointAtServer(const QString& server, const QString& user, const QString& password);
    // [GENERAL] PARALLEL_STATIONS: 1 for one worker, absent for the default.
    void setWorkers(GrowthWorkers workers);

    // Before a send-out: no package in any station's Files or Sent. Before an upload: the packages
    // back in Files, the stations' server folders there and empty. Before a download: the server
    // folder of the head office holds each branch's package under the name a store gives it
    // (R-<date>-<branch>.#CG), the stations' In/<station>/Files are empty.
    void prepare(GrowthStep step);
    // What the run left, against what it should have: a package per station made, sent, fetched.
    // Empty when all is well.
    QString check(GrowthStep step) const;

    // The mean size of a station's package, in KiB.
    double packageKb() const;

private:
    // The stations with an outgoing folder (the send-out makes one for every station).
    QStringList outStations() const;
    QString out(const QString& station, const QString& part) const;
    // The server folder the stores upload to for the head office.
    QString storesFolder() const;
    // Each station's send-out package, wherever the last run left it.
    QMap<QString, QString> packages() const;

    int m_stations;
    QString m_folder;
    QString m_ftpRoot;
    ProfileFile m_ini;
    QString m_polling;
};

} // namespace tarnwick::bench
