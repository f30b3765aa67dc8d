/*
 * Prepares, fills and packs the per-station work folders of a send-out. PrepareSendOut clears the
 * Process folder and copies in the empty zero-database templates. CopyApplicationFrom may then
 * replace the application database with another station's, and OpenZeroDatabases points the zero
 * connections at the files there. BuildTransferPackage closes those connections, writes the
 * package into Resume and moves it into Files. Failed opens, package writes and COPY_FROM checks
 * are reported as log records for the station.
 */
#include "sendout/SendOutPackager.h"

#include "data/DatabaseError.h"
#include "data/PollingFolders.h"
#include "data/PollingTree.h"
#include "data/dmDatabase.h"
#include "log/LogService.h"
#include "sendout/PackageSigner.h"
#include "sendout/TransferPackage.h"
#include "sendout/ZeroDatabases.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace tarnwick {

namespace {

const QString Fdb = QStringLiteral(".FDB");
const QString Gdb = QStringLiteral(".GDB");

// The order in which the templates are removed and copied: system, application, stock, history.
QStringList TemplateNames(const QString& suffix)
{
    return {QStringLiteral("ZeroSys") + suffix, QStringLiteral("ZeroApp") + suffix,
            QStringLiteral("ZeroStk") + suffix, QStringLiteral("ZeroHis") + suffix};
}

// What a send-out cut off while packing left in Resume: the package itself, or the writer's work
// file beside it ("<package>.XXXXXX").
void RemoveUnfinishedPackages(const QString& folder, const QString& packageName)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // Matching the exact name, or the name followed by a dot, catches the writer's work files
        // without touching other names that only begin the same way.
        if (name == packageName || name.startsWith(packageName + QLatin1Char('.')))
            QFile::remove(dir.filePath(name));
    }
}

void RemoveIfThere(const QString& path)
{
    if (QFileInfo::exists(path))
        QFile::remove(path);
}

// Copies `from` over `to`; a failure leaves things as they are and says nothing.
bool CopyReplacing(const QString& from, const QString& to)
{
    if (!QFileInfo(from).isFile())
        return false;
    // The target is removed only once the source is known to exist, because QFile::copy will not
    // overwrite; a missing source leaves the target alone.
    RemoveIfThere(to);
    return QFile::copy(from, to);
}

} // namespace

QStringList PreparedFileNames(const QString& databaseSuffix)
{
    QStringList names;
    // Only the .FDB set carries the three ini files, so the .GDB list is just the four templates.
    if (databaseSuffix == Fdb)
        names << QStringLiteral("Setup.ini") << QStringLiteral("Barcode.ini") << QStringLiteral("Scale.ini");
    return names + TemplateNames(databaseSuffix);
}

SendOutPackager::SendOutPackager(ZeroDatabases& zero, const dmDatabase& database, LogService& log,
                                 QString pollingPath, const PackageSigner* signer)
    : m_zero(zero), m_database(database), m_log(log), m_pollingPath(std::move(pollingPath)), m_signer(signer)
{
}

QString SendOutPackager::processFolder(const QString& station) const
{
    return PollingTree(m_pollingPath).folder(PollingTree::Out, station, PollingTree::Process);
}

QString SendOutPackager::filesFolder(const QString& station) const
{
    return PollingTree(m_pollingPath).folder(PollingTree::Out, station, PollingTree::Files);
}

QString SendOutPackager::resumeFolder(const QString& station) const
{
    return PollingTree(m_pollingPath).folder(PollingTree::Out, station, PollingTree::Resume);
}

void SendOutPackager::PrepareSendOut(const QString& station)
{
    const QString work = processFolder(station) + QLatin1Char('/');
    // Files of both suffixes are cleared, so a template left from the other database kind cannot
    // be picked up later by OpenZeroDatabases.
    for (const QString& suffix : {Fdb, Gdb}) {
        for (const QString& name : PreparedFileNames(suffix))
            RemoveIfThere(work + name);
        for (const QString& name : TemplateNames(suffix))
            CopyReplacing(m_pollingPath + QLatin1Char('/') + name, work + name);
    }
}

void SendOutPackager::CopyApplicationFrom(const QString& station, const QString& source)
{
    // A COPY_FROM that is not a plain station code is refused before it becomes part of a folder
    // path.
    if (!IsSafeStationCode(source)) {
        m_log.AddLogRecord(station, LogKindDataOut, LogError,
                           QStringLiteral("COPY_FROM names no store code: ") + source,
                           QStringLiteral("Copy ") + source);
        return;
    }
    // The application connection is closed so that its file in the work folder can be removed and
    // replaced.
    m_zero.dbToApp().close();
    const QString target = processFolder(station) + QStringLiteral("/ZeroApp.FDB");
    // The old file is removed even when the copy then fails, so a failed copy leaves no
    // application database at all.
    RemoveIfThere(target);
    const QString from = processFolder(source) + QStringLiteral("/ZeroApp.FDB");
    if (CopyReplacing(from, target))
        m_log.AddLogRecord(station, LogKindDataOut, LogNormal, QString(), QStringLiteral("Copy ") + from);
}

int SendOutPackager::OpenZeroDatabases(const QString& station)
{
    const QString work = processFolder(station) + QLatin1Char('/');
    int opened = 0;
    for (const ZeroDatabaseMember& member : ZeroDatabaseMembers) {
        const QString base = work + QString::fromUtf16(member.baseName);
        // The .FDB file is used when it exists; otherwise the .GDB path is used, whether or not
        // that file exists.
        const QString path = QFileInfo::exists(base + Fdb) ? base + Fdb : base + Gdb;
        const QString openMessage = QString::fromUtf16(member.openMessage);
        Connection& connection = m_zero.connection(member.database);
        connection.setParams(m_database.connectionParams(path));
        m_log.AddLogRecord(station, LogKindDataOut, LogNormal, path, openMessage);
        try {
            connection.open();
            ++opened;
        } catch (const DatabaseError& error) {
            m_log.AddLogRecord(station, LogKindDataOut, LogError, error.message(), openMessage);
        }
    }
    return opened;
}

bool SendOutPackager::BuildTransferPackage(const QString& station, const QString& packageName, const QDate& date)
{
    // The zero connections are closed first, so their files in Process are not held open while
    // they are packed.
    m_zero.close();
    // The package is written in Resume and enters Files whole, by one rename: an upload or a
    // send-in never meets a package that is still being written, or a writer's leftover.
    const QString resume = resumeFolder(station);
    const QString built = resume + QLatin1Char('/') + packageName;
    const QString package = filesFolder(station) + QLatin1Char('/') + packageName;
    try {
        QDir().mkpath(resume);
        // Leftovers of an earlier cut-off run under the same name are removed before the new
        // package is written.
        RemoveUnfinishedPackages(resume, packageName);
        WriteTransferPackage(processFolder(station), built,
                             m_signer ? m_signer->manifestFor(station, packageName, date) : ManifestMaker());
        std::error_code failure;
        // The error-code form of rename turns a failed move into the PackageError below; the built
        // file is removed so it does not stay behind in Resume.
        std::filesystem::rename(QFile::encodeName(built).toStdString(),
                                QFile::encodeName(package).toStdString(), failure);
        if (failure) {
            QFile::remove(built);
            throw PackageError("Cannot move " + built.toStdString() + " to " + package.toStdString() + ": " +
                               failure.message());
        }
        return true;
    } catch (const PackageError& error) {
        m_log.AddLogRecord(station, LogKindDataOut, LogError, QString::fromUtf8(error.what()),
                           QStringLiteral("Transfer package not written: ") + packageName);
        return false;
    }
}

} // namespace tarnwick
