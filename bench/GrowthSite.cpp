/*
 * Sets up and checks one demo site for the growth bench. The constructor opens the site's
 * Tarnwick.ini and reads the polling folder from it, pointAtServer and setWorkers write settings
 * into that ini, and prepare and check bracket each of the three runs. Every path is built from
 * m_polling (the stations' Out and In trees) or m_ftpRoot (the FTP server's tree), and the
 * stations are whatever subfolders Polling/Out holds at the time of the call. prepare throws
 * through Require at the first file it cannot remove, move or copy, or folder it cannot make;
 * check reports shortfalls as a message instead.
 */
#include "GrowthSite.h"

#include "base/ProgramValues.h"
#include "sendout/TransferPackage.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace tarnwick::bench {

namespace {

// Stops prepare at the first folder it cannot set up, with the message carried in a
// std::runtime_error.
void Require(bool condition, const QString& what)
{
    if (!condition)
        throw std::runtime_error(what.toStdString());
}

// Removes plain files only, hidden and system ones included; subfolders stay, and a missing folder
// counts as already empty.
void EmptyFolder(const QString& path)
{
    QDir folder(path);
    if (!folder.exists())
        return;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        Require(folder.remove(name), QStringLiteral("cannot remove ") + folder.filePath(name));
}

// A missing folder gives an empty list, so the counts built on it in check come out as zero rather
// than failing.
QStringList FilesIn(const QString& path)
{
    return QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// Members start in declaration order, so m_ini is built from the moved-in m_folder and m_polling
// is then read through that m_ini.
GrowthSite::GrowthSite(int stations, QString folder, QString ftpRoot)
    : m_stations(stations), m_folder(std::move(folder)), m_ftpRoot(std::move(ftpRoot)),
      m_ini(m_folder + QStringLiteral("/Tarnwick.ini")), m_polling(ReadPollingPath(m_ini))
{
    m_ini.setOwnerOnly(true);
}

void GrowthSite::pointAtServer(const QString& server, const QString& user, const QString& password)
{
    const QString ftp = QStringLiteral("FTP");
    m_ini.writeString(ftp, QStringLiteral("SERVER_HOSTNAME"), server);
    m_ini.writeString(ftp, QStringLiteral("USER_NAME"), user);
    m_ini.writeString(ftp, QStringLiteral("PASSWORD"), password);
    m_ini.writeString(ftp, QStringLiteral("ROOT"), QString());
    m_ini.writeString(ftp, QStringLiteral("USED_PASSIVE"), QStringLiteral("1"));
    m_ini.writeString(ftp, QStringLiteral("DELETE_FTP_FILE_AFTER_RECEIVED"), QStringLiteral("1"));
    m_ini.writeString(ftp, QStringLiteral("REPLACE_LOCAL_EXISTS_FILE"), QStringLiteral("1"));
}

void GrowthSite::setWorkers(GrowthWorkers workers)
{
    const QString general = QStringLiteral("GENERAL");
    const QString key = QStringLiteral("PARALLEL_STATIONS");
    // Default erases the key rather than writing a number, so the program chooses its own worker
    // count.
    if (workers == GrowthWorkers::One)
        m_ini.writeString(general, key, QStringLiteral("1"));
    else
        m_ini.eraseKey(general, key);
}

void GrowthSite::prepare(GrowthStep step)
{
    switch (step) {
    // Both folders are emptied so that check counts only the packages this send-out made.
    case GrowthStep::SendOut:
        for (const QString& station : outStations()) {
            EmptyFolder(out(station, QStringLiteral("Files")));
            EmptyFolder(out(station, QStringLiteral("Sent")));
        }
        break;
    case GrowthStep::Upload:
        for (const QString& station : outStations()) {
            const QString sent = out(station, QStringLiteral("Sent"));
            // QFile::rename does not overwrite, so a package of the same name already in Files
            // makes Require throw.
            for (const QString& name : FilesIn(sent))
                Require(
                    QFile::rename(sent + u'/' + name, out(station, QStringLiteral("Files")) + u'/' + name),
                    QStringLiteral("cannot put back ") + name);
            // The station's server folders are there, as on every day but the first.
            const QString server =
                m_ftpRoot + QStringLiteral("/Polling/Out/") + station + QStringLiteral("/Files");
            // EmptyFolder does nothing on a missing folder, and mkpath then creates the whole
            // chain, so the folder ends up present and empty either way.
            EmptyFolder(server);
            Require(QDir().mkpath(server), QStringLiteral("cannot make ") + server);
        }
        break;
    case GrowthStep::Download: {
        const QString served = storesFolder();
        EmptyFolder(served);
        Require(QDir().mkpath(served), QStringLiteral("cannot make ") + served);
        // The date is taken once, so every copy carries the same date even if the loop runs past
        // midnight.
        const QDate today = QDate::currentDate();
        const QMap<QString, QString> all = packages();
        for (const auto& [station, package] : all.asKeyValueRange()) {
            const QString name = TransferPackageName(false, today, {}, station, {});
            // QFile::copy does not overwrite either; the folder was emptied above, so names clash
            // only if two stations get the same name.
            Require(QFile::copy(package, served + u'/' + name), QStringLiteral("cannot copy ") + package);
            // Emptied so that check counts only the packages this download fetched.
            EmptyFolder(m_polling + QStringLiteral("/In/") + station + QStringLiteral("/Files"));
        }
        break;
    }
    }
}

QString GrowthSite::check(GrowthStep step) const
{
    switch (step) {
    case GrowthStep::SendOut: {
        int made = 0;
        for (const QString& station : outStations())
            made += int(FilesIn(out(station, QStringLiteral("Files"))).size());
        return made == m_stations ? QString()
                                  : QStringLiteral("the send-out made %1 packages for %2 stations")
                                        .arg(made)
                                        .arg(m_stations);
    }
    case GrowthStep::Upload: {
        int sent = 0;
        int left = 0;
        for (const QString& station : outStations()) {
            sent += int(FilesIn(out(station, QStringLiteral("Sent"))).size());
            left += int(FilesIn(out(station, QStringLiteral("Files"))).size());
        }
        // Every package must have moved to Sent and none stay in Files: 2 sent, 1 left out of 3
        // gives "sent 2 packages of 3, 1 are left".
        return sent == m_stations && left == 0
                   ? QString()
                   : QStringLiteral("the upload sent %1 packages of %2, %3 are left")
                         .arg(sent)
                         .arg(m_stations)
                         .arg(left);
    }
    case GrowthStep::Download: {
        int fetched = 0;
        const QMap<QString, QString> all = packages();
        // Stations come from packages(), so a station with no package left in Out is not counted
        // here.
        for (const QString& station : all.keys())
            fetched +=
                int(FilesIn(m_polling + QStringLiteral("/In/") + station + QStringLiteral("/Files")).size());
        // Zero is expected because pointAtServer turns on deleting the server copies once they are
        // fetched.
        const qsizetype left = FilesIn(storesFolder()).size();
        return fetched == m_stations && left == 0
                   ? QString()
                   : QStringLiteral("the download fetched %1 packages of %2, %3 are left on the server")
                         .arg(fetched)
                         .arg(m_stations)
                         .arg(left);
    }
    }
    // Reached only for a step value outside the enum.
    return {};
}

double GrowthSite::packageKb() const
{
    const QMap<QString, QString> all = packages();
    qint64 bytes = 0;
    for (const QString& path : all)
        bytes += QFileInfo(path).size();
    // The mean is per station that has a package, and 0 when none has one. For example, packages
    // of 3072 and 1024 bytes give 4096 / 2 / 1024 = 2.0 KiB.
    return all.isEmpty() ? 0 : double(bytes) / double(all.size()) / 1024.0;
}

QStringList GrowthSite::outStations() const
{
    // Directories only, sorted by name, without . and ..; a station without an Out folder is not
    // seen by any step.
    return QDir(m_polling + QStringLiteral("/Out")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QString GrowthSite::out(const QString& station, const QString& part) const
{
    return m_polling + QStringLiteral("/Out/") + station + u'/' + part;
}

QString GrowthSite::storesFolder() const
{
    return m_ftpRoot + QStringLiteral("/Polling/Out/HQ/Files");
}

QMap<QString, QString> GrowthSite::packages() const
{
    QMap<QString, QString> result;
    for (const QString& station : outStations()) {
        for (const QString& part : {QStringLiteral("Files"), QStringLiteral("Sent")}) {
            for (const QString& name : FilesIn(out(station, part))) {
                // insert replaces an earlier value, so each station keeps one path: the last
                // matching name, and Sent is scanned after Files.
                if (name.endsWith(PackageExtension))
                    result.insert(station, out(station, part) + u'/' + name);
            }
        }
    }
    return result;
}

} // namespace tarnwick::bench
