/*
 * Builds a demo installation in a folder, for the head office HQ or the store S01.
 * MakeDemoInstallation validates the site and station count, creates the data and polling folders,
 * writes the identity, settings and point-of-sale setup files, and then reads the login back from
 * the settings it has just written. For each of the four aliases it creates a database and runs
 * the schema script followed by the demo scripts the manifest lists, all in one attachment. The
 * four zero databases are then made in the polling folder from the schema alone. ExchangeDemoKeys
 * makes an HQ and an S01 installation trust each other's public key.
 */
#include "demo/DemoInstallation.h"

#include "base/ProfileFile.h"
#include "data/DatabaseError.h"
#include "data/DatabaseSettings.h"
#include "data/InstallationKeys.h"
#include "demo/SchemaManifest.h"
#include "data/SqlScript.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace tarnwick {

namespace {

// Reads the whole file as UTF-8; any open failure becomes a DatabaseError naming the path.
QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Cannot read ") + path);
    return QString::fromUtf8(file.readAll());
}

// Sets the number of added branches for the demo scripts that follow in the same attachment.
QString stationCountScript(int stations)
{
    // USER_SESSION context values last for the attachment, and SET TERM switches the terminator so
    // the semicolons inside the block do not end the statement early.
    return QStringLiteral("SET TERM ^ ;\n"
                          "EXECUTE BLOCK AS\n"
                          "    DECLARE N INTEGER;\n"
                          "BEGIN\n"
                          "    N = RDB$SET_CONTEXT('USER_SESSION', 'TARNWICK_DEMO_STATIONS', '%1');\n"
                          "END^\n"
                          "SET TERM ; ^\n")
        .arg(stations);
}

// The texts of the demo scripts of the installation for `database`, per demo/manifest.txt; the
// small size and the station count go right after the site script.
QStringList demoScripts(const DemoInstallationOptions& options, const QString& database)
{
    const QDir demo(options.schemaFolder + QStringLiteral("/demo"));
    QStringList scripts;
    // Each manifest line holds a site, a database and one or more script files. With small set and
    // 2 stations, a matching line "HQ <db> a.sql b.sql" yields a.sql, size_small.sql, the
    // station-count block and b.sql.
    for (const QString& line : readText(demo.filePath(QStringLiteral("manifest.txt"))).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        QStringList words = trimmed.split(QRegularExpression(QStringLiteral("\\s+")));
        // Blank and '#' lines, lines with fewer than three words, and lines for another site or
        // database are skipped; several matching lines add their scripts in file order.
        if (words.size() < 3 || words.at(0) != options.site || words.at(1) != database)
            continue;
        for (int i = 2; i < words.size(); ++i) {
            scripts << readText(demo.filePath(words.at(i)));
            // The insertions follow the first script of every matching line, not only the first
            // line.
            if (i == 2 && options.small)
                scripts << readText(demo.filePath(QStringLiteral("size_small.sql")));
            if (i == 2 && options.stations > 0)
                scripts << stationCountScript(options.stations);
        }
    }
    // demoScripts runs before CreateDatabase, so a missing entry stops before this alias's
    // database is made, while the databases of earlier aliases stay.
    if (scripts.isEmpty())
        throw DatabaseError(QStringLiteral("The demo has no scripts for %1 %2").arg(options.site, database));
    return scripts;
}

void writeIdentity(const QString& folder, const QString& site)
{
    // Only "HQ" counts as head office; any other site gets N for both MAIN_STORE and STOCK_POST.
    const bool headOffice = site == QStringLiteral("HQ");
    ProfileFile identity(QDir(folder).filePath(QStringLiteral("Register.ini")));
    const QString section = QStringLiteral("STORE");
    identity.writeString(section, QStringLiteral("MAIN_STORE"), headOffice ? QStringLiteral("Y") : QStringLiteral("N"));
    identity.writeString(section, QStringLiteral("STOCK_POST"), headOffice ? QStringLiteral("Y") : QStringLiteral("N"));
    identity.writeString(section, QStringLiteral("DEFAULT_STORE"), site);
    identity.writeString(section, QStringLiteral("INFORMATION_CENTER"), QStringLiteral("0"));
}

void writeSettings(const DemoInstallationOptions& options, const QString& pollingFolder)
{
    ProfileFile ini(QDir(options.folder).filePath(QStringLiteral("Tarnwick.ini")));
    ini.setOwnerOnly(true);
    const QString general = QStringLiteral("GENERAL");
    ini.writeString(general, QStringLiteral("POLLING_PATH"), pollingFolder);
    ini.writeString(general, QStringLiteral("CHANGED_DAYS"), QStringLiteral("3"));
    ini.writeString(general, QStringLiteral("CHANGED_DAYS_TF"), QStringLiteral("1"));
    // A remote store sends its sales tables; the head office receives them.
    for (const char* table : {"POS_SALES", "POS_SALESDTL", "POS_PAYMENT", "POS_CLOSEINFO", "POS_PAYSUMM",
                              "POS_TRANSVOID", "POS_SUBDTL"})
        ini.writeBool(QStringLiteral("SALES_TRANSACTION"), QString::fromLatin1(table), true);
    const QString ftp = QStringLiteral("FTP");
    ini.writeString(ftp, QStringLiteral("SERVER_HOSTNAME"), options.ftpServer);
    ini.writeString(ftp, QStringLiteral("USER_NAME"), options.ftpUser);
    ini.writeString(ftp, QStringLiteral("PASSWORD"), options.ftpPassword);
    ini.writeString(ftp, QStringLiteral("ROOT"), QString());
    ini.writeString(ftp, QStringLiteral("USED_PASSIVE"), QStringLiteral("1"));
    ini.writeString(ftp, QStringLiteral("DELETE_FTP_FILE_AFTER_RECEIVED"), QStringLiteral("1"));
    ini.writeString(ftp, QStringLiteral("REPLACE_LOCAL_EXISTS_FILE"), QStringLiteral("1"));
    // Flags are written as the strings "1" and "0".
    ini.writeString(ftp, QStringLiteral("USE_TLS"), options.ftpTls ? QStringLiteral("1") : QStringLiteral("0"));
    // When signed packages are not required, the key is left absent rather than written as 0.
    if (options.requireSignedPackages)
        ini.writeString(QStringLiteral("SECURITY"), QStringLiteral("REQUIRE_SIGNED_PACKAGES"), QStringLiteral("1"));
}

// The point-of-sale programs' own setup files, which the head office's setup jobs (SETUPX, BARCOD,
// SCALEX) send to the stores from the start folder.
void writeSetupFiles(const QString& folder, const QString& site)
{
    // Only Setup.ini depends on the site, which becomes its STORE value; the other two are fixed
    // text with CRLF line ends.
    const QList<std::pair<const char*, QByteArray>> files = {
        {"Setup.ini", "[GENERAL]\r\nSTORE=" + site.toUtf8() + "\r\nCOUNTERS=3\r\nRECEIPT_COPIES=1\r\n"},
        {"Barcode.ini", QByteArray("[BARCODE]\r\nPREFIX_WEIGHT=21\r\nPREFIX_PRICE=22\r\nCHECK_DIGIT=Y\r\n")},
        {"Scale.ini", QByteArray("[SCALE]\r\nPORT=COM2\r\nBAUD=9600\r\nDECIMALS=3\r\n")},
    };
    for (const auto& [name, text] : files) {
        QFile file(QDir(folder).filePath(QString::fromLatin1(name)));
        // A short write counts as a failure just as a failed open does; files written before it
        // stay on disk.
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            throw DatabaseError(QStringLiteral("Cannot write ") + file.fileName());
    }
}

} // namespace

void MakeDemoInstallation(const DemoInstallationOptions& options)
{
    // All option checks run before any folder or file is made, so a rejected call leaves the
    // target folder untouched.
    if (options.site != QStringLiteral("HQ") && options.site != QStringLiteral("S01"))
        throw DatabaseError(QStringLiteral("The demo knows the sites HQ and S01, not ") + options.site);
    if (options.stations < 0 || options.stations > MaxDemoStations)
        throw DatabaseError(QStringLiteral("The demo adds 0 to %1 stations, not %2")
                                .arg(MaxDemoStations)
                                .arg(options.stations));
    // For example, site S01 with 1 station is refused, while HQ accepts anything from 0 to
    // MaxDemoStations.
    if (options.stations > 0 && options.site != QStringLiteral("HQ"))
        throw DatabaseError(QStringLiteral("Only the head office HQ takes added stations"));
    const QDir folder(options.folder);
    // Data/DB receives the four databases; Data/Tarnwick becomes POLLING_PATH and receives the
    // zero databases.
    QDir().mkpath(folder.filePath(QStringLiteral("Data/DB")));
    const QString pollingFolder = folder.filePath(QStringLiteral("Data/Tarnwick"));
    QDir().mkpath(pollingFolder);

    writeIdentity(options.folder, options.site);
    writeSettings(options, pollingFolder);
    writeSetupFiles(options.folder, options.site);
    // The databases are created with whatever login ReadDatabaseLogin finds in the settings file
    // just written.
    ProfileFile settings(folder.filePath(QStringLiteral("Tarnwick.ini")));
    const DatabaseLogin login = ReadDatabaseLogin(settings);

    NewDatabaseOptions databaseOptions;
    databaseOptions.pageSize = 16384;
    databaseOptions.forcedWrites = false; // demo data; generating it with a sync per statement takes minutes
    const auto paramsFor = [&](const QString& path) {
        ConnectionParams params;
        params.database = path;
        params.user = login.user;
        params.password = login.password;
        return params;
    };

    // The databases are made in the order System, Application, Stock, History; each script starts
    // with the alias's schema, and its demo scripts follow.
    for (const QString& alias : {AliasSystem, AliasApplication, AliasStock, AliasHistory}) {
        const QString path = folder.filePath(QStringLiteral("Data/DB/") + alias + QStringLiteral(".FDB"));
        QString script = SchemaScriptText(options.schemaFolder, alias);
        // Each demo text is followed by a newline so the next script starts on a line of its own.
        for (const QString& text : demoScripts(options, alias))
            script += text + QLatin1Char('\n');
        CreateDatabase(paramsFor(path), databaseOptions);
        Connection connection(alias);
        connection.setParams(paramsFor(path));
        RunSqlScript(connection, script); // one attachment: the demo scripts share session values
    }
    // Zero databases get the schema alone, with no demo data, and use the same page size and
    // forced-writes setting.
    for (const QString& zero : {QStringLiteral("ZeroApp"), QStringLiteral("ZeroSys"), QStringLiteral("ZeroStk"),
                                QStringLiteral("ZeroHis")})
        CreateDatabaseFromSchema(paramsFor(pollingFolder + QLatin1Char('/') + zero + QStringLiteral(".FDB")),
                                 options.schemaFolder, zero, databaseOptions);
}

void ExchangeDemoKeys(const QString& headOfficeFolder, const QString& storeFolder)
{
    // The first folder is always trusted under the code HQ and the second under S01, whatever
    // sites they were made for.
    const InstallationKeys headOffice(headOfficeFolder);
    const InstallationKeys store(storeFolder);
    headOffice.trustKey(QStringLiteral("S01"), store.ownPublicKey());
    store.trustKey(QStringLiteral("HQ"), headOffice.ownPublicKey());
}

} // namespace tarnwick
