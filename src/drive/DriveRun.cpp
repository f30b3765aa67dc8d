#include "drive/DriveRun.h"

#include "base/ProgramValues.h"
#include "data/FolderError.h"
#include "drive/StockEodTransfer.h"

namespace tarnwick {

DriveRun::DriveRun(const ProgramValues& values) : m_values(values), m_stockEodClient(StockEodClientProgram())
{
}

void DriveRun::prepare()
{
    EnsureFolder(m_values.startFolder + QStringLiteral("/Data/Log/FtpLog/"));
}

} // namespace tarnwick
