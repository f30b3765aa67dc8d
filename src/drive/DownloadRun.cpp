/*
 * Fetches packages from the FTP server into the In half of the polling folder, station by station
 * or several at once. RunDownload hands each station to runStations, whose callback
 * downloadStation makes the local Files and Updated folders, logs in, enters Polling/Out/<own
 * store>/Files, lists it and passes each listing line to downloadLine. downloadLine keeps only
 * lines whose code is the wanted one and whose name is plain, fetches them through FetchWhole with
 * the package test, and deletes the server copy only after a fetch that succeeded. stockEodOffered
 * is true only for a main store with STOCK_EOD on.
 */
#include "drive/DownloadRun.h"

#include "base/CancelToken.h"
#include "base/ProgramValues.h"
#include "base/RunLock.h"
#include "drive/DriveRunContext.h"
#include "drive/DriveSession.h"
#include "drive/ListingLine.h"
#include "drive/StationConnect.h"
#include "drive/StockEodTransfer.h"
#include "log/LogService.h"
#include "run/ParallelStations.h"
#include "run/RunContext.h"
#include "run/RunProgress.h"
#include "run/StoreRows.h"
#include "sendout/TransferPackage.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tarnwick {

namespace {

const QString ErrorEnd = QStringLiteral(" Error End");

} // namespace

void FetchWhole(FtpClient& client, const QString& name, const QString& folder, bool replaceExisting,
                const std::function<void(const QString& path)>& checkFetched)
{
    const QString target = folder + name;
    const QString context = QStringLiteral("Cannot fetch %1 into %2").arg(name, target);
    // isSymLink is checked as well because exists() follows a link, and a dangling link reports
    // false while still holding the name.
    if (!replaceExisting && (QFileInfo::exists(target) || QFileInfo(target).isSymLink()))
        throw FtpError(FtpErrorKind::Other, context + QStringLiteral(": the local file exists already"));
    // The work file sits in the same folder as the target, so the final rename only changes its
    // name.
    const QString part = folder + u'.' + name + QStringLiteral(".part");
    QFile::remove(part); // left behind by a run that was cut off
    client.fetchFile(name, part);
    // A check that throws removes the work file before the exception passes on unchanged, so a
    // rejected package leaves nothing behind.
    if (checkFetched) {
        try {
            checkFetched(part);
        } catch (...) {
            QFile::remove(part);
            throw;
        }
    }
    // rename() puts the whole file in the place of an older one in one step (a link is replaced,
    // not followed); without replacing, the name must still be free.
    std::error_code failure;
    // std::filesystem::rename replaces an existing target, while QFile::rename refuses one, which
    // is reported as file_exists.
    if (replaceExisting) {
        std::filesystem::rename(QFile::encodeName(part).toStdString(),
                                QFile::encodeName(target).toStdString(), failure);
    } else if (!QFile::rename(part, target)) {
        failure = std::make_error_code(std::errc::file_exists);
    }
    // On either failure the work file goes and any existing target stays as it was.
    if (failure) {
        QFile::remove(part);
        throw FtpError(FtpErrorKind::Other,
                       context + QStringLiteral(": the fetched file cannot take its name"));
    }
}

DownloadRun::DownloadRun(const ProgramValues& values) : DriveRun(values) {}

bool DownloadRun::stockEodOffered() const
{
    return m_values.isMainStore() && ReadStockEodEnabled(*m_values.mainIni);
}

void DownloadRun::storesRead(StoreRows& stores)
{
    if (stockEodOffered())
        MakeStockEodFolders(ReadStockEodPath(*m_values.mainIni), stores);
}

void DownloadRun::runStockEod(StoreRows& rows)
{
    StockEodTransfer transfer(m_values, m_stockEodClient);
    transfer.RunStockEodDownload(rows);
}

QString DownloadRun::logKind() const
{
    return LogKindDownload;
}

QString DownloadRun::WantedCode(const ProgramValues& values, const QString& station)
{
    // At a remote store or information center every station wants the own store code; at a main
    // store, station " S01 " wants "S01".
    if (!values.isMainStore() || values.isInformationCenter())
        return values.defaultStore;
    return station.trimmed();
}

void DownloadRun::RunDownload(StoreRows& rows, const RunContext& context)
{
    // Only where SideBySide allows it does PARALLEL_STATIONS apply; otherwise 1 keeps the stations
    // one after the other.
    runStations(rows, context, SideBySide(m_values) ? ReadParallelStations(*m_values.mainIni) : 1,
                [this](const QString& store, const RunContext& stationContext) {
                    downloadStation(store, stationContext);
                });
}

bool DownloadRun::SideBySide(const ProgramValues& values)
{
    // Where WantedCode is the station's own code, no station meets another's packages. Where all
    // take the own store's code, the first station fetches (and deletes) what the others list.
    return values.isMainStore() && !values.isInformationCenter();
}

void DownloadRun::downloadStation(const QString& store, const RunContext& context) const
{
    LogService& log = context.log;
    const QString target =
        EnsureStationFolder(m_pollingPath, QStringLiteral("In"), store, QStringLiteral("Files"));
    EnsureStationFolder(m_pollingPath, QStringLiteral("In"), store, QStringLiteral("Updated"));
    const QString ownStore = m_values.defaultStore;

    FtpClient client;
    client.setProgressHandler(TransferProgressHandler(context));
    DriveSession session(client, log, m_settings, LogKindDownload);
    // A failed login skips the listing; the close and the last-connect record still follow.
    const bool connected = session.OpenConnection(store);
    // Any exception, a cancel included, closes the session before it passes on, and the last
    // connect is then not recorded.
    try {
        if (connected) {
            log.AddLogRecord(store, LogKindDownload, LogNormal,
                             QStringLiteral("/Polling/Out/") + ownStore + QStringLiteral("/Files/"),
                             QStringLiteral("Drive ChangeDir"));
            session.EnterRemoteFolder(
                store, {QStringLiteral("Polling"), QStringLiteral("Out"), ownStore, QStringLiteral("Files")});
            const QStringList serverList = ListServerFolder(client, store, log);
            for (const QString& line : serverList) {
                // Cancel is checked between lines, so a fetch already under way finishes first.
                context.cancel.throwIfRequested();
                downloadLine(client, store, target, line, context);
            }
        }
    } catch (...) {
        session.CloseConnection(store);
        throw;
    }
    session.CloseConnection(store);
    RecordLastConnect(context, store, LogKindDownload, QStringLiteral("RunDownload"));
}

QStringList DownloadRun::ListServerFolder(FtpClient& client, const QString& store, LogService& log)
{
    try {
        // The listing goes in text mode; downloadLine switches back to binary before each fetch.
        client.setTransferMode(FtpTransferMode::Text);
        return client.listFolder();
    } catch (const FtpError& error) {
        // Lines of another moment are no guide to what is on the server now.
        log.AddLogRecord(store, LogKindDownload, LogError, error.message(),
                         QStringLiteral("Drive List error"));
        // An empty list makes the station fetch nothing, while the run goes on to the next
        // station.
        return {};
    }
}

void DownloadRun::downloadLine(FtpClient& client, const QString& store, const QString& folder,
                               const QString& line, const RunContext& context) const
{
    const QString code = ListingCode(line);
    // Lines with no code or with another code are skipped without a log record.
    if (code.isEmpty() || code != WantedCode(m_values, store))
        return;
    LogService& log = context.log;
    const QString name = ListingName(line);
    if (!IsPlainListingName(name)) {
        log.AddLogRecord(
            store, LogKindDownload, LogError,
            QStringLiteral("The server lists \"%1\", which is not a plain file name; it was not fetched")
                .arg(name),
            QStringLiteral("Downloading ... Unsafe name"));
        return;
    }
    client.setTransferMode(FtpTransferMode::Binary);
    log.AddLogRecord(store, LogKindDownload, LogNormal, folder + name,
                     QStringLiteral("Downloading ... ") + name);
    // Stays false after either caught error, so the server copy stays for a later run; exceptions
    // of other types pass on to the caller.
    bool fetched = false;
    try {
        // Everything the name rule picks is a package: one cut short (an upload still running, a
        // peer that stopped half-way) must neither reach Files nor cost the server copy.
        FetchWhole(client, name, folder, m_settings.replaceLocalFile,
                   [](const QString& path) { CheckTransferPackage(path); });
        fetched = true;
    } catch (const FtpError& error) {
        log.AddLogRecord(store, LogKindDownload, LogError, error.message(),
                         QStringLiteral("Downloading ...") + DriveFailureText(error.kind(), ErrorEnd));
    } catch (const PackageError& error) {
        log.AddLogRecord(
            store, LogKindDownload, LogError,
            QStringLiteral("%1 is not a whole package (%2): it was not put into %3 and stays on the server")
                .arg(name, QString::fromUtf8(error.what()), folder),
            QStringLiteral("Downloading ... Damaged package"));
    }
    // The server copy goes only once the package is safely here.
    if (fetched && m_settings.deleteAfterReceived) {
        // A failed delete is only logged; the fetched package stays in Files.
        log.AddLogRecord(store, LogKindDownload, LogNormal, QString(),
                         QStringLiteral("Download delete ... ") + name);
        try {
            client.setTransferMode(FtpTransferMode::Binary);
            client.deleteFile(name);
        } catch (const FtpError& error) {
            log.AddLogRecord(store, LogKindDownload, LogError, error.message(),
                             QStringLiteral("Download delete ...") +
                                 DriveFailureText(error.kind(), ErrorEnd));
        }
    }
    // Reached after every line that got as far as a fetch, whether it succeeded or not.
    context.progress.idle();
}

} // namespace tarnwick
