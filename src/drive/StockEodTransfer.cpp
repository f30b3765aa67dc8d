/*
 * Runs the stock end-of-day transfer by writing a script for the project's FTP client and starting
 * that client on it. Each run reads the drive settings and the end-of-day path from the main
 * settings file and writes the batch record. It then writes the script, runs the client and
 * removes the script. The download repeats that last step for every ticked station and reuses one
 * script path. The runner can be swapped, falls back to RunAndWait, and its exit code is ignored.
 */
#include "drive/StockEodTransfer.h"

#include "base/ProgramValues.h"
#include "base/RunAndWait.h"
#include "data/FolderError.h"
#include "data/PollingFolders.h"
#include "drive/StockEodScript.h"
#include "run/StoreRows.h"

#include <QCoreApplication>
#include <QFile>

namespace tarnwick {

namespace {

// Every line ends in a line break. A file that cannot be written is left out: the client then
// finds no script and does nothing, as the run reports nothing either way.
void WriteLines(const QString& path, const QStringList& lines, QFileDevice::Permissions permissions)
{
    // Removing the file first and opening with NewOnly creates it afresh with `permissions`,
    // because an existing file would keep its own. When the removal fails, the NewOnly open fails
    // too and nothing is written.
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions))
        return;
    for (const QString& line : lines)
        file.write(line.toUtf8() + '\n');
    file.close();
}

} // namespace

QString StockEodClientProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tarnwick-ftp");
}

void MakeStockEodFolders(const QString& eodPath, const StoreRows& rows)
{
    for (int row = 0; row < rows.storeCount(); ++row) {
        const QString station = rows.storeCode(row);
        const QString folder = eodPath + u'/' + station;
        // The check runs before EnsureFolder, so a code IsSafeStationCode turns down, or a blank
        // eodPath, throws before anything is created; the error names the folder that would have
        // been made.
        if (!IsSafeStationCode(station) || eodPath.trimmed().isEmpty())
            throw FolderError(folder);
        EnsureFolder(folder);
    }
}

StockEodTransfer::StockEodTransfer(const ProgramValues& values, QString clientProgram, Runner runner)
    : m_values(values), m_clientProgram(std::move(clientProgram)), m_runner(std::move(runner))
{
    // Calling an empty std::function throws std::bad_function_call, so the default is filled in
    // here.
    if (!m_runner)
        m_runner = &RunAndWait;
}

QString StockEodTransfer::scriptPath() const
{
    return m_values.startFolder + u'/' + StockEodScriptName;
}

QString StockEodTransfer::batchPath() const
{
    return m_values.startFolder + u'/' + StockEodBatchName;
}

QStringList StockEodTransfer::clientArguments(const DriveSettings& settings) const
{
    QStringList arguments;
    if (settings.useTls)
        arguments << QStringLiteral("-tls");
    // The -cafile switch is passed only together with -tls.
    if (settings.useTls && !settings.caFile.isEmpty())
        arguments << QStringLiteral("-cafile:") + settings.caFile;
    if (!settings.passive)
        arguments << QStringLiteral("-active");
    // The script and the server come last, after all switches, as in the usage FtpScriptMain
    // takes.
    arguments << QStringLiteral("-s:") + scriptPath() << settings.serverName;
    return arguments;
}

void StockEodTransfer::writeBatch(const DriveSettings& settings) const
{
    // A record of how the client is started; the program starts it itself, not through this file.
    const QString command = m_clientProgram + u' ' + clientArguments(settings).join(u' ');
    // The batch holds only the command line and no password, so it may be readable by others.
    WriteLines(batchPath(), {command, QStringLiteral("TIMEOUT 1")},
               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                   QFileDevice::ReadOther);
}

void StockEodTransfer::runScript(const QStringList& lines, const DriveSettings& settings)
{
    WriteLines(scriptPath(), lines, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    (void)m_runner(m_clientProgram, clientArguments(settings));
    // The script is removed whatever the client's result, before the next station's script is
    // written to the same path.
    QFile::remove(scriptPath()); // it holds the password
}

void StockEodTransfer::RunStockEodUpload(const QDate& day)
{
    const ProfileFile& ini = *m_values.mainIni;
    const DriveSettings settings = ReadDriveSettings(ini);
    const QString ownStore = m_values.defaultStore;
    // The check comes before any file is written, so an unusable own store leaves neither a batch
    // nor a script.
    if (!IsSafeStationCode(ownStore))
        return;
    const QStringList lines =
        StockEodUploadScript(settings.userName, settings.password, ownStore, ReadStockEodPath(ini), day);
    writeBatch(settings);
    runScript(lines, settings);
}

void StockEodTransfer::RunStockEodDownload(StoreRows& rows)
{
    const ProfileFile& ini = *m_values.mainIni;
    const DriveSettings settings = ReadDriveSettings(ini);
    const QString eodPath = ReadStockEodPath(ini);
    // The batch is written once for all stations, because the client's arguments do not depend on
    // the station.
    writeBatch(settings);
    for (int row = 0; row < rows.storeCount(); ++row) {
        if (!rows.isTicked(row))
            continue;
        const QString station = rows.storeCode(row);
        if (!IsSafeStationCode(station))
            continue;
        // Each station gets its own script and its own client run, and the script is removed
        // before the next station.
        runScript(StockEodDownloadScript(settings.userName, settings.password, station, eodPath), settings);
    }
}

} // namespace tarnwick
