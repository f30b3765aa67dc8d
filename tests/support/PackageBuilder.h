#pragma once

#include "data/Connection.h"
#include "registry/StationRows.h"
#include "sendout/TransferPackage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace tarnwick::test {

// A transfer package made the way a send-out makes one: the four empty zero databases in a work
// folder, filled with the rows a test gives, then packed with WriteTransferPackage.
//
//   PackageBuilder package(folder.filePath("work"));
//   package.addStation("K01", "2000");
//   package.addCatalogJob("K01", "REGION", "A");
//   package.execute("ZeroSys", "INSERT INTO MAS_REGION (M_CODE) VALUES ('N')");
//   package.write(polling + "/In/HQ/Files/R-140305-HQ.#CG");
class PackageBuilder
{
public:
    // The four zero database base names, in the order a package's databases are opened.
    static const QStringList& ZeroNames();

    // Makes `workFolder` (emptied first) holding ZeroApp.FDB, ZeroSys.FDB, ZeroStk.FDB and
    // ZeroHis.FDB, copied from the empty schema databases.
    explicit PackageBuilder(const QString& workFolder);
    ~PackageBuilder();
    PackageBuilder(const PackageBuilder&) = delete;
    PackageBuilder& operator=(const PackageBuilder&) = delete;

    const QString& workFolder() const { return m_folder; }
    // The file of a zero database in the work folder ("ZeroApp" -> <work>/ZeroApp.FDB, or .GDB
    // after useGdbForm).
    QString zeroPath(const QString& zeroName) const;

    // A connection to one zero database ("ZeroApp", "ZeroSys", "ZeroStk", "ZeroHis").
    Connection& zero(const QString& zeroName);
    void execute(const QString& zeroName, const QString& sql);
    // Appends one row: columns and values in the same order; every value is quoted, a null
    // QVariant is written as NULL.
    void insert(const QString& zeroName, const QString& table, const QStringList& columns,
                const QVariantList& values);

    // Rows of the package's station tables (in ZeroStk).
    void addStation(const QString& store, const QString& status, const QString& active = QStringLiteral("T"));
    void addJob(const StationJobRow& job);
    // The job `code` as the job catalog writes it, for `store`, with the mode letter `mode`.
    void addCatalogJob(const QString& store, const QString& code, const QString& mode);
    void addAddedStore(const QString& store, const QString& storeAdd);

    // Any other file that travels in the package (a setup file, a stray note).
    void addFile(const QString& name, const QByteArray& contents);
    // Drops a zero database from the package.
    void removeZero(const QString& zeroName);
    // Keeps a zero database under its older ".GDB" name (the file itself is the same).
    void useGdbForm(const QString& zeroName);

    // Closes the zero databases and packs the work folder into `packagePath` (its folder is made
    // when missing), signed when `manifest` is given (PackageSigner::manifestFor). The builder can be
    // changed and written again afterwards.
    QString write(const QString& packagePath, const ManifestMaker& manifest = {});

private:
    void closeAll();

    QString m_folder;
    std::map<QString, QString> m_extension;
    std::map<QString, std::unique_ptr<Connection>> m_connections;
};

} // namespace tarnwick::test
