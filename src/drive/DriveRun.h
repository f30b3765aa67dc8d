#pragma once

#include "drive/DriveSettings.h"
#include "run/TransferRun.h"

#include <QString>

#include <functional>

namespace tarnwick {

class StoreRows;
struct ProgramValues;
struct RunContext;

// What the upload and the download share: the FtpLog folder made when the dialog opens, and the
// stock end-of-day transfer that goes first where the installation exchanges day files (the
// "Stock EOD" panel of the dialog), through the project's command-line FTP client.
class DriveRun : public TransferRun
{
public:
    // Makes Data/Log/FtpLog. Throws FolderError.
    void prepare() override;

    // Whether this installation sends (upload, remote store) or fetches (download, main store) the
    // stock end-of-day files, with STOCK_EOD switched on.
    virtual bool stockEodOffered() const = 0;
    // The stock end-of-day transfer alone ("Stock EOD").
    virtual void runStockEod(StoreRows& rows) = 0;
    // The command-line FTP client it starts (StockEodClientProgram by default).
    void setStockEodClient(const QString& program) { m_stockEodClient = program; }

protected:
    explicit DriveRun(const ProgramValues& values);

    // What a station's transfer does, with the context it reports through and whose databases it
    // writes (the run's own, or a worker's beside others).
    using StationTransfer = std::function<void(const QString& station, const RunContext& context)>;

    // What both runs do over the rows: the installation's run lock, the stock end-of-day transfer
    // first where it is offered, the settings, and `station` for each ticked row (each row's tick
    // read when it comes to it), with a stop request taken before each: on `workers` stations side
    // by side (StationWorkers), each with a login of its own; with 1 in list order.
    void runStations(StoreRows& rows, const RunContext& context, int workers, const StationTransfer& station);

    const ProgramValues& m_values;
    QString m_stockEodClient;
    // Set when a run starts; read by its stations, side by side too.
    DriveSettings m_settings;
    QString m_pollingPath;
};

} // namespace tarnwick
