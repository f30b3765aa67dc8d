/*
 * Sets up a whole installation in its own temporary folder. The two ini files are written and the
 * empty databases are copied from schema templates; only then are the program values loaded from
 * that folder and the data module built on them. The AppContext and dmDatabase share the values,
 * message service and clock held here, so those members must outlive them.
 */
#include "support/TestInstallation.h"

#include "data/Query.h"
#include "demo/SchemaManifest.h"

#include "support/TestDatabase.h"

#include <QDir>

namespace tarnwick::test {

QString TestInstallation::schemaFolder()
{
    return QStringLiteral(TARNWICK_SOURCE_DIR "/schema");
}

QString TestInstallation::copySchemaDatabase(const QString& name, const QString& path)
{
    return CopyTemplateDatabase(SchemaScriptText(schemaFolder(), name), path);
}

TestInstallation::TestInstallation(const InstallationIdentity& identity, const QDateTime& now) : m_clock(now)
{
    const auto yesNo = [](bool on) { return on ? QByteArray("Y") : QByteArray("N"); };
    // With the default identity this writes MAIN_STORE=Y, STOCK_POST=Y, DEFAULT_STORE=HQ and
    // INFORMATION_CENTER=0.
    m_folder.write(QStringLiteral("Register.ini"), "[STORE]\nMAIN_STORE=" + yesNo(identity.mainStore) +
                                                       "\nSTOCK_POST=" + yesNo(identity.stockPost) +
                                                       "\nDEFAULT_STORE=" + identity.ownStore.toUtf8() +
                                                       "\nINFORMATION_CENTER=" +
                                                       (identity.informationCenter ? "1" : "0") + "\n");
    // One station at a time: the tests of a run's steps see its records and progress in list order.
    // Tests of stations side by side set PARALLEL_STATIONS themselves.
    m_folder.write(QStringLiteral("Tarnwick.ini"),
                   "[GENERAL]\nPOLLING_PATH=" + pollingFolder().toUtf8() + "\nPARALLEL_STATIONS=1\n");

    for (const QString& alias : {QStringLiteral("POSAPP"), QStringLiteral("POSSTK"), QStringLiteral("POSSYS"),
                                 QStringLiteral("POSHIS")})
        copySchemaDatabase(alias, m_folder.filePath(QStringLiteral("Data/DB/") + alias + QStringLiteral(".FDB")));
    for (const QString& zero : {QStringLiteral("ZeroApp"), QStringLiteral("ZeroSys"), QStringLiteral("ZeroStk"),
                                QStringLiteral("ZeroHis")})
        copySchemaDatabase(zero, pollingFolder() + QLatin1Char('/') + zero + QStringLiteral(".FDB"));

    // Comes after every file above is written; it is given the folder that holds them.
    m_values = LoadProgramValues(m_folder.path(), {});
    m_context = std::make_unique<AppContext>(AppContext{m_values, m_messages, m_clock});
    m_database = std::make_unique<dmDatabase>(m_values, m_clock, m_messages);
    // The context gets its database pointer only once the data module exists, and DataModuleCreate
    // runs last.
    m_context->database = m_database.get();
    m_database->DataModuleCreate();
}

TestInstallation::~TestInstallation()
{
    // The data module is released first, while the values, messages and clock it was built on are
    // still alive.
    m_database.reset();
}

QString TestInstallation::pollingFolder() const
{
    return m_folder.filePath(QStringLiteral("Polling"));
}

void TestInstallation::execute(const QString& connectionName, const QString& sql)
{
    m_database->connection(connectionName).execute(sql);
}

QVariant TestInstallation::scalar(const QString& connectionName, const QString& sql)
{
    Query query(m_database->connection(connectionName), sql);
    query.open();
    // A SELECT with no rows gives an invalid QVariant.
    return query.eof() ? QVariant() : query.field(0).value();
}

} // namespace tarnwick::test
