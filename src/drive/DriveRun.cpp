/*
 * Holds what the upload and download runs share. prepare makes the FtpLog folder. runStations
 * takes the run lock, does the stock end-of-day transfer first where it is offered, reads the
 * settings and polling path into members, then hands the rows to StationWorkers.
 */
#include "drive/DriveRun.h"

#include "base/CancelToken.h"
#include "base/ProgramValues.h"
#include "base/RunLock.h"
#include "data/FolderError.h"
#include "drive/StockEodTransfer.h"
#include "run/RunContext.h"
#include "run/RunProgress.h"
#include "run/StationWorkers.h"
#include "run/StoreRows.h"

namespace tarnwick {

DriveRun::DriveRun(const ProgramValues& values) : m_values(values), m_stockEodClient(StockEodClientProgram())
{
}

void DriveRun::prepare()
{
    EnsureFolder(m_values.startFolder + QStringLiteral("/Data/Log/FtpLog/"));
}

void DriveRun::runStations(StoreRows& rows, const RunContext& context, int workers,
                           const StationTransfer& station)
{
    // The lock covers the stock transfer and every station, and it is released on return or throw.
    const RunLock lock(m_values.startFolder);
    if (stockEodOffered())
        runStockEod(rows);
    // These are read before the workers start, so stations running side by side only read them.
    m_settings = ReadDriveSettings(*m_values.mainIni);
    m_pollingPath = ReadPollingPath(*m_values.mainIni);

    // Each station's FTP session is made and ended within its transfer, on its worker's thread.
    StationWorkers(workers).runEach(rows, context, station);
}

} // namespace tarnwick
