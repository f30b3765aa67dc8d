/*
 * Seeds and inspects the test installation with hand-written SQL. Store masters, regions and store
 * types go to the QDBStore database, and stations, jobs and added stores go to QDBStock. Every
 * text value is quoted with QuotedSql, and empty optional values become NULL. Reads query QDBStock
 * and flatten each row into '|'-joined text. The lock helpers create a numbered exception and
 * trigger pair, so that the code under test meets a failing write.
 */
#include "StationTestData.h"

#include "base/StringUtils.h"
#include "data/Query.h"
#include "registry/JobCatalog.h"

namespace tarnwick::test {

namespace {

// Quotes one value as an SQL literal for the INSERT texts below.
QString q(const QString& value)
{
    return QuotedSql(value);
}

// An empty value is stored as SQL NULL instead of an empty string, so region, store type and
// process-out date are missing rather than blank.
QString nullable(const QString& value)
{
    return value.isEmpty() ? QStringLiteral("NULL") : QuotedSql(value);
}

} // namespace

StationTestData::StationTestData(const InstallationIdentity& identity)
    : m_installation(std::make_unique<TestInstallation>(identity))
{
}

void StationTestData::stock(const QString& sql)
{
    // Runs a statement on the QDBStock database, where the station tables live.
    m_installation->execute(QStringLiteral("QDBStock"), sql);
}

void StationTestData::addStore(const QString& code, const QString& description,
                               const QString& otherDescription, const QString& region, const QString& type)
{
    // The store master lives in QDBStore, apart from the station tables, so the dialogs have to
    // read both databases.
    m_installation->execute(
        QStringLiteral("QDBStore"),
        QStringLiteral("INSERT INTO MAS_STORE (M_CODE, M_DESC, M_ODESC, M_REGION, M_TYPE) "
                       "VALUES (%1, %2, %3, %4, %5)")
            .arg(q(code), q(description), q(otherDescription), nullable(region), nullable(type)));
}

void StationTestData::addRegion(const QString& code, const QString& description)
{
    m_installation->execute(QStringLiteral("QDBStore"),
                            QStringLiteral("INSERT INTO MAS_REGION (M_CODE, M_DESC) "
                                           "VALUES (%1, %2)")
                                .arg(q(code), q(description)));
}

void StationTestData::addStoreType(const QString& code, const QString& description)
{
    m_installation->execute(QStringLiteral("QDBStore"),
                            QStringLiteral("INSERT INTO MAS_STORETYPE (M_CODE, M_DESC) "
                                           "VALUES (%1, %2)")
                                .arg(q(code), q(description)));
}

void StationTestData::addStation(const QString& code, const QString& active, const QString& status,
                                 const QString& processOut)
{
    // The status is stored verbatim, so tests can seed malformed or short status texts as well as
    // valid ones.
    stock(QStringLiteral(
              "INSERT INTO POL_STATION (P_STORE, P_ACTIVE, P_STATUS, P_PROCESS_OUT) VALUES (%1, %2, %3, %4)")
              .arg(q(code), q(active), q(status), nullable(processOut)));
}

void StationTestData::addJob(const QString& station, const QString& code, const QString& letter)
{
    // `code` must be a catalog job; Q_ASSERT checks this only in debug builds.
    const CatalogJob* job = FindCatalogJob(code);
    Q_ASSERT(job);
    // Takes the type text, table, file number and description from the catalog, so the row matches
    // what the dialogs would save.
    addRawJob(station, code, DatabaseKindText(job->kind), job->table, job->fileNumber, job->description,
              letter);
}

void StationTestData::addRawJob(const QString& station, const QString& code, const QString& type,
                                const QString& table, int fileNumber, const QString& description,
                                const QString& letter)
{
    // The file number is written as an unquoted number; the other values are quoted.
    stock(QStringLiteral(
              "INSERT INTO POL_STATION_JOB (P_STORE, P_FILE, P_TYPE, P_TABLE, P_FILENO, P_DESC, P_STATUS) "
              "VALUES (%1, %2, %3, %4, %5, %6, %7)")
              .arg(q(station), q(code), q(type), q(table), QString::number(fileNumber), q(description),
                   q(letter)));
}

void StationTestData::addAddedStore(const QString& station, const QString& addedStore)
{
    stock(QStringLiteral("INSERT INTO POL_STATION_ADD (P_STORE, P_STORE_ADD) VALUES (%1, %2)")
              .arg(q(station), q(addedStore)));
}

QStringList StationTestData::rows(const QString& sql)
{
    // Reads always use QDBStock, so this helper cannot see the store master tables.
    Query query(m_installation->database().QDBStock(), sql);
    query.open();
    QStringList result;
    // An empty result gives an empty list.
    for (query.first(); !query.eof(); query.next()) {
        QStringList values;
        for (int column = 0; column < query.fieldCount(); ++column)
            values << query.field(column).asString();
        result << values.join(QLatin1Char('|'));
    }
    return result;
}

QStringList StationTestData::jobs(const QString& station)
{
    return rows(
        QStringLiteral("SELECT P_FILE, P_TYPE, P_TABLE, P_FILENO, P_DESC, P_STATUS FROM POL_STATION_JOB "
                       "WHERE P_STORE = %1 ORDER BY P_FILE")
            .arg(q(station)));
}

QStringList StationTestData::jobLetters(const QString& station)
{
    // COALESCE keeps a NULL letter from turning the whole concatenation into NULL, so such a job
    // reads as "CODE=".
    return rows(QStringLiteral("SELECT P_FILE || '=' || COALESCE(P_STATUS, '') FROM POL_STATION_JOB "
                               "WHERE P_STORE = %1 ORDER BY P_FILE")
                    .arg(q(station)));
}

QStringList StationTestData::addedStores(const QString& station)
{
    return rows(
        QStringLiteral("SELECT P_STORE_ADD FROM POL_STATION_ADD WHERE P_STORE = %1 ORDER BY P_STORE_ADD")
            .arg(q(station)));
}

QString StationTestData::station(const QString& code)
{
    const QStringList found =
        rows(QStringLiteral("SELECT P_ACTIVE, P_STATUS FROM POL_STATION WHERE P_STORE = %1").arg(q(code)));
    return found.isEmpty() ? QStringLiteral("<none>") : found.first();
}

QStringList StationTestData::stationCodes()
{
    return rows(QStringLiteral("SELECT P_STORE FROM POL_STATION ORDER BY P_STORE"));
}

void StationTestData::lockDeletes(const QString& table, const QString& station)
{
    // The pre-incremented counter gives each lock its own names, LOCK_1, LOCK_2 and so on, so
    // several locks can exist in one installation.
    const QString name = QStringLiteral("LOCK_%1").arg(++m_locks);
    // The exception text is the message the failing statement reports: "<table> is locked".
    stock(QStringLiteral("CREATE EXCEPTION E_%1 '%2 is locked'").arg(name, table));
    // The trigger tests OLD.P_STORE, so only deletes of that station's rows fail, and other
    // stations' rows still delete.
    stock(QStringLiteral("CREATE TRIGGER T_%1 FOR %2 BEFORE DELETE AS BEGIN "
                         "IF (OLD.P_STORE = %3) THEN EXCEPTION E_%1; END")
              .arg(name, table, q(station)));
}

void StationTestData::lockJobWrites(const QString& station)
{
    const QString name = QStringLiteral("LOCK_%1").arg(++m_locks);
    stock(QStringLiteral("CREATE EXCEPTION E_%1 'Jobs are locked'").arg(name));
    // The trigger tests NEW.P_STORE on both inserts and updates, so jobs of other stations still
    // write normally.
    stock(QStringLiteral("CREATE TRIGGER T_%1 FOR POL_STATION_JOB BEFORE INSERT OR UPDATE AS BEGIN "
                         "IF (NEW.P_STORE = %2) THEN EXCEPTION E_%1; END")
              .arg(name, q(station)));
}

} // namespace tarnwick::test
