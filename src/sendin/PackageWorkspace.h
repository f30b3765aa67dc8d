#pragma once

#include "data/Connection.h"
#include "registry/StationRows.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarnwick {

class LogService;
class dmDatabase;
struct ProgramValues;

// What the send-in does with one package of a station beside its rules, as SendOutPackager does on
// the other side: unpack it into the station's Process folder, connect its four databases, read the
// job rows it carries for this installation, and move it on once it has been handled. The
// records go out under the station's Data In kind.
class PackageWorkspace final
{
    Q_DISABLE_COPY_MOVE(PackageWorkspace)

public:
    // The package member files, in the order their connections open.
    static const QStringList& DatabaseNames();
    // How a package connection opens the database file `path` of a Process folder: with the
    // installation's login, and without cleaning up the record versions that the rules' deletes
    // leave in it (the Process folder's files are work copies that the next package replaces).
    static ConnectionParams ConnectionParamsFor(const dmDatabase& database, const QString& path);
    // Package names of a Files folder in the order they are applied; hidden files (a download
    // still under way or cut off) are left alone.
    static QStringList PackageNames(const QString& filesFolder);
    // Deletes every file of the folder; what is no file, or cannot be deleted, stays.
    static void ClearFolder(const QString& folder);

    PackageWorkspace(const ProgramValues& values, const dmDatabase& database);
    ~PackageWorkspace();

    // Unpacks the package into `processFolder`. False (after its error record) when it cannot be
    // unpacked whole, in which case it is not applied; a file that is no archive is recorded and
    // answers true, so the empty Process folder gives the connection errors of a package without
    // its databases.
    bool extract(const QString& store, const QString& packagePath, const QString& processFolder,
                 qint64 sizeLimit, LogService& log);
    // Points dbFromApp, dbFromSys, dbFromStk and dbFromHis at the databases of `processFolder` (the
    // .FDB form, else the .GDB form) and opens them; gives how many opened.
    int openDatabases(const QString& store, const QString& processFolder, LogService& log);
    void closeDatabases();
    // The store type digit, the added stores and the job rows for this installation from the
    // package's station tables. False (after its error record, with no job rows) when they cannot
    // be read: the package's tables are outside input.
    bool readJobs(const QString& store, LogService& log);
    // Moves the package from `filesFolder` to `targetFolder` (Updated, or Rejected for a refused one,
    // named `leaf` in the record of a failure) by one rename, in the place of an older copy; a
    // package already gone leaves the older copy as it is.
    static void MoveTo(const QString& store, const QString& packageName, const QString& filesFolder,
                       const QString& targetFolder, const QString& leaf, LogService& log);

    Connection& fromApp() { return m_fromApp; }
    Connection& fromSys() { return m_fromSys; }
    Connection& fromStk() { return m_fromStk; }
    Connection& fromHis() { return m_fromHis; }
    QChar storeTypeDigit() const { return m_storeTypeDigit; }
    const QStringList& addedStores() const { return m_addedStores; }
    const QList<StationJobRow>& jobs() const { return m_jobs; }

private:
    const ProgramValues& m_values;
    const dmDatabase& m_database;
    Connection m_fromApp{QStringLiteral("dbFromApp")};
    Connection m_fromSys{QStringLiteral("dbFromSys")};
    Connection m_fromStk{QStringLiteral("dbFromStk")};
    Connection m_fromHis{QStringLiteral("dbFromHis")};
    QChar m_storeTypeDigit;
    QStringList m_addedStores;
    QList<StationJobRow> m_jobs;
};

} // namespace tarnwick
