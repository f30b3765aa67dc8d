#include "drive/DriveRun.h"

#include "base/CancelToken.h"
#include "base/ProgramValues.h"
#include "base/RunLock.h"
#include "data/FolderError.h"
#include "drive/StockEodTransfer.h"
#include "run/RunContext.h"
#include "run/RunProgress.h"
#include "run/StoreRows.h"

#include <algorithm>

namespace tarnwick {

DriveRun::DriveRun(const ProgramValues& values) : m_values(values), m_stockEodClient(StockEodClientProgram())
{
}

void DriveRun::prepare()
{
    EnsureFolder(m_values.startFolder + QStringLiteral("/Data/Log/FtpLog/"));
}

void DriveRun::runStations(StoreRows& rows, const RunContext& context,
                           const std::function<void(const QString&)>& station)
{
    const RunLock lock(m_values.startFolder);
    m_context = &context;
    const struct Detach
    {
        const RunContext*& context;
        ~Detach() { context = nullptr; }
    } detach{m_context};
    if (stockEodOffered())
        runStockEod(rows);
    m_settings = ReadDriveSettings(*m_values.mainIni);
    m_pollingPath = ReadPollingPath(*m_values.mainIni);
    const int ticked = CountTicked(rows);
    int number = 0;
    for (int row = 0; row < rows.storeCount(); ++row) {
        context.progress.idle();
        context.cancel.throwIfRequested();
        if (!rows.isTicked(row))
            continue;
        ++number;
        context.progress.stationStarted(number, std::max(ticked, number), rows.storeCode(row));
        station(rows.storeCode(row));
    }
}

} // namespace tarnwick
