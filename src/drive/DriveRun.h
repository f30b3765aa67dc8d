#pragma once

#include "run/TransferRun.h"

#include <QString>

namespace tarnwick {

class StoreRows;
struct ProgramValues;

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
    const ProgramValues& m_values;
    QString m_stockEodClient;
};

} // namespace tarnwick
