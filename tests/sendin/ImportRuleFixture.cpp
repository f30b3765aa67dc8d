/*
 * Test fixture for the send-in import rules. SetUp creates an installation from identity(), a
 * package builder inside the temporary folder, and four connections aimed at the package's zero
 * databases ZeroApp, ZeroSys, ZeroStk and ZeroHis. A test then seeds data, calls context() to
 * build an ImportContext for a catalog job, and passes it to a rule. Results are read back through
 * localRows() and records(). TearDown releases the context before the connections, package and
 * installation it was built from.
 */
#include "ImportRuleFixture.h"

#include "data/Query.h"
#include "registry/DatabaseKind.h"
#include "registry/JobCatalog.h"

#include "support/TestDatabase.h"

namespace tarnwick::test {

// Runs a SELECT and renders every row as its field strings joined by "|". A row ('U1', 'K01')
// becomes "U1|K01", and an empty result gives an empty list.
QStringList RowsOf(Connection& connection, const QString& sql)
{
    Query query(connection, sql);
    query.open();
    QStringList rows;
    for (; !query.eof(); query.next()) {
        QStringList values;
        for (int i = 0; i < query.fieldCount(); ++i)
            values << query.field(i).asString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// Default installation: a remote store with own store K01. It is virtual, so a subclass can test
// the main store.
InstallationIdentity ImportRuleTest::identity() const
{
    InstallationIdentity remote;
    remote.mainStore = false;
    remote.ownStore = QStringLiteral("K01");
    return remote;
}

// The installation must exist before context() reads its database, values and clock, and the
// package must exist before its zero paths are set on the connections.
void ImportRuleTest::SetUp()
{
    m_installation = std::make_unique<TestInstallation>(identity());
    m_package = std::make_unique<PackageBuilder>(m_folder.filePath(QStringLiteral("package")));
    m_fromApp.setParams(TestConnectionParams(m_package->zeroPath(QStringLiteral("ZeroApp"))));
    m_fromSys.setParams(TestConnectionParams(m_package->zeroPath(QStringLiteral("ZeroSys"))));
    m_fromStk.setParams(TestConnectionParams(m_package->zeroPath(QStringLiteral("ZeroStk"))));
    m_fromHis.setParams(TestConnectionParams(m_package->zeroPath(QStringLiteral("ZeroHis"))));
}

// The context goes first, then the connections are closed before the package and installation that
// own the files they point at.
void ImportRuleTest::TearDown()
{
    m_context.reset();
    m_fromApp.close();
    m_fromSys.close();
    m_fromStk.close();
    m_fromHis.close();
    m_package.reset();
    m_installation.reset();
}

// Builds the job row from the catalog entry for code (kind as text, table, file number,
// description) plus the installation's default store and the given mode, and replaces any earlier
// context.
ImportContext& ImportRuleTest::context(const QString& code, const QString& mode)
{
    const CatalogJob* job = FindCatalogJob(code);
    // Prints the job code when the catalog has no entry for it.
    EXPECT_NE(job, nullptr) << code.toStdString();
    m_context = std::make_unique<ImportContext>(
        ImportContext{.local = m_installation->database(),
                      .fromApp = m_fromApp,
                      .fromSys = m_fromSys,
                      .fromStk = m_fromStk,
                      .fromHis = m_fromHis,
                      .log = m_log,
                      .values = m_installation->values(),
                      .clock = m_installation->clock(),
                      .job = {m_installation->values().defaultStore, job->code, DatabaseKindText(job->kind),
                              job->table, job->fileNumber, job->description, mode},
                      .addedStores = {},
                      .excludeStockCost = false,
                      .excludedFields = {},
                      .processedStore = QStringLiteral("S07")});
    // Stays valid until the next context() call or TearDown replaces it.
    return *m_context;
}

// Runs the statement on the installation's connection with that name, such as QDBData.
void ImportRuleTest::local(const QString& connectionName, const QString& sql)
{
    m_installation->execute(connectionName, sql);
}

QStringList ImportRuleTest::localRows(const QString& connectionName, const QString& sql)
{
    return RowsOf(m_installation->database().connection(connectionName), sql);
}

// Error entries get "E|" and the rest "N|", so a description "Brand Maintenance (1)" with an empty
// message becomes "N|Brand Maintenance (1)|".
QStringList ImportRuleTest::records() const
{
    QStringList lines;
    for (const auto& entry : m_log.entries())
        lines << (entry.isError() ? QStringLiteral("E|") : QStringLiteral("N|")) + entry.description +
                     QLatin1Char('|') + entry.message;
    return lines;
}

} // namespace tarnwick::test
