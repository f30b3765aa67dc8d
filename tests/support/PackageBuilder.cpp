/*
 * Builds a test transfer package: the constructor empties a work folder and copies the four empty
 * schema databases into it. Rows go in through one connection per database, made on first use, and
 * write closes those connections and packs the folder. Each database's file is its base name plus
 * the extension kept in m_extension, which zeroPath, useGdbForm and removeZero all share.
 */
#include "support/PackageBuilder.h"

#include "base/StringUtils.h"
#include "registry/DatabaseKind.h"
#include "registry/JobCatalog.h"
#include "sendout/TransferPackage.h"

#include "support/TestDatabase.h"
#include "support/TestInstallation.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace tarnwick::test {

namespace {

// A null QVariant becomes NULL. Dates are formatted first (QDate(2014, 3, 5) as 2014-03-05) and
// date-times with seconds; anything else goes through toString, and every value but NULL passes
// through QuotedSql.
QString sqlValue(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::QDate:
        return QuotedSql(value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case QMetaType::QDateTime:
        return QuotedSql(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    default:
        return QuotedSql(value.toString());
    }
}

} // namespace

const QStringList& PackageBuilder::ZeroNames()
{
    static const QStringList names{QStringLiteral("ZeroApp"), QStringLiteral("ZeroSys"),
                                   QStringLiteral("ZeroStk"), QStringLiteral("ZeroHis")};
    return names;
}

PackageBuilder::PackageBuilder(const QString& workFolder) : m_folder(workFolder)
{
    // Removes whatever an earlier builder left here, so each package starts from just the four
    // schema copies.
    QDir(m_folder).removeRecursively();
    if (!QDir().mkpath(m_folder))
        throw std::runtime_error("cannot make " + m_folder.toStdString());
    for (const QString& name : ZeroNames()) {
        m_extension[name] = QStringLiteral(".FDB");
        TestInstallation::copySchemaDatabase(name, zeroPath(name));
    }
}

PackageBuilder::~PackageBuilder()
{
    closeAll();
}

QString PackageBuilder::zeroPath(const QString& zeroName) const
{
    const auto found = m_extension.find(zeroName);
    // A name with no entry falls back to .FDB.
    const QString extension = found == m_extension.end() ? QStringLiteral(".FDB") : found->second;
    return m_folder + QLatin1Char('/') + zeroName + extension;
}

Connection& PackageBuilder::zero(const QString& zeroName)
{
    if (!ZeroNames().contains(zeroName))
        throw std::invalid_argument("no zero database " + zeroName.toStdString());
    // operator[] adds an empty pointer on first use; the connection is made once, named build plus
    // the base name (buildZeroStk), and reused after that.
    auto& connection = m_connections[zeroName];
    if (!connection) {
        connection = std::make_unique<Connection>(QStringLiteral("build") + zeroName);
        connection->setParams(TestConnectionParams(zeroPath(zeroName)));
    }
    return *connection;
}

void PackageBuilder::execute(const QString& zeroName, const QString& sql)
{
    zero(zeroName).execute(sql);
}

void PackageBuilder::insert(const QString& zeroName, const QString& table, const QStringList& columns,
                            const QVariantList& values)
{
    if (columns.size() != values.size())
        throw std::invalid_argument("columns and values differ in number");
    QStringList texts;
    for (const QVariant& value : values)
        texts << sqlValue(value);
    // Example: columns {A,B} and values {"x", QVariant()} give INSERT INTO T (A,B) VALUES (x
    // through QuotedSql,NULL).
    execute(zeroName, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(table, columns.join(QLatin1Char(',')), texts.join(QLatin1Char(','))));
}

void PackageBuilder::addStation(const QString& store, const QString& status, const QString& active)
{
    // The columns put Active before Status, so the values are reordered to match them rather than
    // taken in parameter order.
    insert(QStringLiteral("ZeroStk"), StationTable,
           {StationColumn::Store, StationColumn::Active, StationColumn::Status}, {store, active, status});
}

void PackageBuilder::addJob(const StationJobRow& job)
{
    insert(QStringLiteral("ZeroStk"), StationJobTable,
           {StationJobColumn::Store, StationJobColumn::File, StationJobColumn::Type, StationJobColumn::Table,
            StationJobColumn::FileNumber, StationJobColumn::Description, StationJobColumn::Status},
           {job.store, job.file, job.type, job.table, job.fileNumber, job.description, job.status});
}

void PackageBuilder::addCatalogJob(const QString& store, const QString& code, const QString& mode)
{
    // An unknown code throws before any row is written; a known one fills every column but store
    // and status, and status takes `mode`.
    const CatalogJob* job = FindCatalogJob(code);
    if (!job)
        throw std::invalid_argument("no catalog job " + code.toStdString());
    addJob(
        {store, job->code, DatabaseKindText(job->kind), job->table, job->fileNumber, job->description, mode});
}

void PackageBuilder::addAddedStore(const QString& store, const QString& storeAdd)
{
    insert(QStringLiteral("ZeroStk"), StationAddTable, {StationAddColumn::Store, StationAddColumn::StoreAdd},
           {store, storeAdd});
}

void PackageBuilder::addFile(const QString& name, const QByteArray& contents)
{
    const QString path = m_folder + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write throws too, so a truncated file is never packed.
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

void PackageBuilder::removeZero(const QString& zeroName)
{
    // The connection is closed but kept in the map, so a later zero() returns this same object.
    if (auto found = m_connections.find(zeroName); found != m_connections.end())
        found->second->close();
    QFile::remove(zeroPath(zeroName));
}

void PackageBuilder::useGdbForm(const QString& zeroName)
{
    if (auto found = m_connections.find(zeroName); found != m_connections.end())
        found->second->close();
    // Taken before the extension changes, because zeroPath reads m_extension: ZeroSys goes from
    // <work>/ZeroSys.FDB to <work>/ZeroSys.GDB.
    const QString from = zeroPath(zeroName);
    m_extension[zeroName] = QStringLiteral(".GDB");
    // A connection that already exists is pointed at the new name, so later SQL reaches the
    // renamed file.
    if (auto found = m_connections.find(zeroName); found != m_connections.end())
        found->second->setParams(TestConnectionParams(zeroPath(zeroName)));
    QFile::rename(from, zeroPath(zeroName));
}

QString PackageBuilder::write(const QString& packagePath, const ManifestMaker& manifest)
{
    // No connection holds a database file while it is packed; the connections stay in the map for
    // reuse afterwards.
    closeAll();
    QDir().mkpath(QFileInfo(packagePath).absolutePath());
    WriteTransferPackage(m_folder, packagePath, manifest);
    return packagePath;
}

void PackageBuilder::closeAll()
{
    for (auto& [name, connection] : m_connections)
        connection->close();
}

} // namespace tarnwick::test
