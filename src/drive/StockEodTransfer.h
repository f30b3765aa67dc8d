#pragma once

#include "drive/DriveSettings.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace tarnwick {

class StoreRows;
struct ProgramValues;

// The command-line FTP client of the project, beside the running program.
QString StockEodClientProgram();

// Makes the local folder <STOCK_EOD_PATH>/<station> of every station of `rows`, ticked or not,
// where missing. Throws FolderError ("Cannot create " and the folder) at the first one that cannot
// be made or whose code could lead outside that folder; the later stations' folders are not made.
void MakeStockEodFolders(const QString& eodPath, const StoreRows& rows);

// The stock end-of-day transfer: writes the command script Stock_EOD.txt and the batch file
// Stock_EOD_run.bat into the start folder and runs the project's command-line FTP client on the
// script. The client is started directly with an argument list, never through a shell; the
// script, which holds the FTP password, is readable by its owner only and is deleted as soon as
// the client has ended. What the client does is not examined and nothing is logged.
class StockEodTransfer final
{
    Q_DISABLE_COPY_MOVE(StockEodTransfer)

public:
    // Starts `program` with `arguments` and waits for its end; RunAndWait by default.
    using Runner = std::function<int(const QString& program, const QStringList& arguments)>;

    StockEodTransfer(const ProgramValues& values, QString clientProgram, Runner runner = {});

    // Sends the day files of `day` and the three days before it from <STOCK_EOD_PATH>/<own store>
    // to Stock_EOD/<own store> on the server. Does nothing when the own store code could lead
    // outside those folders.
    void RunStockEodUpload(const QDate& day);
    // For each ticked station S in list order: fetches every day file of Stock_EOD/S into
    // <STOCK_EOD_PATH>/S and deletes on the server those that arrived. A station whose code could
    // lead outside those folders is passed over.
    void RunStockEodDownload(StoreRows& rows);

    QString scriptPath() const;
    QString batchPath() const;
    // The client's arguments: its switches from the settings, "-s:<script>" and the server.
    QStringList clientArguments(const DriveSettings& settings) const;

private:
    void writeBatch(const DriveSettings& settings) const;
    void runScript(const QStringList& lines, const DriveSettings& settings);

    const ProgramValues& m_values;
    QString m_clientProgram;
    Runner m_runner;
};

} // namespace tarnwick
