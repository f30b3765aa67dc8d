/*
 * Runs a private Firebird server for a test. The constructor links the system's plug-ins into a
 * fresh root folder and points FIREBIRD and FIREBIRD_LOCK at it. It then writes firebird.conf for
 * a free port, makes the security database once with isql, and starts the server, polling until
 * the port accepts connections. If the server exits because another program took the port, it
 * tries again on a new port, up to three attempts, reusing the same security database. Clients get
 * the port, login and password through connectionParams.
 */
#include "support/FirebirdServerFixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRandomGenerator>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

namespace tarnwick::test {

namespace {

// Also used to run isql with the server's environment; the security database is made in-process,
// without a running server.
const QString Isql = QStringLiteral("/usr/bin/isql-fb"); // firebird3.0-utils
constexpr int StartSeconds = 30;
// Each attempt may wait up to StartSeconds, so a failing start can take about 90 seconds before
// the constructor throws.
constexpr int StartAttempts = 3;

// Where the system keeps the engine's plug-ins, character sets and messages.
QString systemRoot()
{
    QStringList candidates;
    // Each folder under /usr/lib is tried as an architecture folder. The first candidate holding
    // libEngine12.so is used; the architecture-free paths come last.
    for (const QString& arch : QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        candidates << QStringLiteral("/usr/lib/") + arch + QStringLiteral("/firebird/3.0");
    candidates << QStringLiteral("/usr/lib/firebird/3.0") << QStringLiteral("/opt/firebird");
    for (const QString& candidate : std::as_const(candidates)) {
        if (QFileInfo::exists(candidate + QStringLiteral("/plugins/libEngine12.so")))
            return candidate;
    }
    throw std::runtime_error("the Firebird plug-ins (libEngine12.so) were not found");
}

QString randomPassword()
{
    // Srp takes long passwords; hex keeps the SQL text that sets it free of quotes.
    return QStringLiteral("%1%2")
        .arg(QRandomGenerator::system()->generate64(), 16, 16, QChar(u'0'))
        .arg(QRandomGenerator::system()->generate64(), 16, 16, QChar(u'0'));
}

sockaddr_in loopback(int port)
{
    // Zero-initialised, so the padding bytes of the address are cleared before bind or connect.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port nobody listens on now; the server may still lose it to another program before it binds.
int freePort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the kernel choose a free port; getsockname reads back the number it chose.
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    const bool bound = probe >= 0 &&
                       ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    // The probe is closed even when bind or getsockname failed, and before the port is handed to
    // the server.
    if (probe >= 0)
        ::close(probe);
    if (!bound)
        throw std::runtime_error("no free port on 127.0.0.1");
    return ntohs(address.sin_port);
}

// A successful connect is taken as the sign that the server is listening. The connection is closed
// at once.
bool accepts(int port)
{
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    if (client < 0)
        return false;
    const sockaddr_in address = loopback(port);
    const bool connected =
        ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(client);
    return connected;
}

} // namespace

QString FirebirdServerFixture::serverProgram()
{
    return QStringLiteral("/usr/sbin/firebird");
}

bool FirebirdServerFixture::isInstalled()
{
    return QFileInfo(serverProgram()).isExecutable();
}

FirebirdServerFixture::FirebirdServerFixture(QString userName)
    : m_userName(std::move(userName)), m_password(randomPassword())
{
    const QString system = systemRoot();
    // Only the entries that exist on this system are linked; a missing one, such as UDF, is
    // skipped.
    for (const char* name : {"plugins", "intl", "lib", "UDF", "firebird.msg", "plugins.conf"}) {
        const QString target = system + u'/' + QLatin1String(name);
        if (QFileInfo::exists(target) && !QFile::link(target, m_root.filePath(QLatin1String(name))))
            throw std::runtime_error("cannot link " + target.toStdString());
    }
    QDir(m_root.path()).mkpath(QStringLiteral("lock"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD"), m_root.path());
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), m_root.filePath(QStringLiteral("lock")));
    // Set before makeSecurityDatabase, which copies this environment to isql so that both use the
    // same root.
    m_process.setProcessEnvironment(environment);

    for (int attempt = 0; attempt < StartAttempts; ++attempt) {
        // A fresh port and config on each attempt; the security database from attempt 0 is kept.
        m_port = freePort();
        writeRoot();
        if (attempt == 0)
            makeSecurityDatabase();
        if (start())
            return;
    }
    throw std::runtime_error("the Firebird server did not start:\n" + log().toStdString());
}

FirebirdServerFixture::~FirebirdServerFixture()
{
    // A fixture whose server already exited, or was killed after a failed start, has nothing to
    // stop.
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The server catches SIGTERM and stays; its databases are thrown away with the test.
    m_process.kill();
    m_process.waitForFinished();
}

void FirebirdServerFixture::writeRoot()
{
    // SecurityDatabase points into the fixture's own root, so the login made by
    // makeSecurityDatabase is the only one the server knows.
    const QByteArray config = "ServerMode = Super\n"
                              "RemoteBindAddress = 127.0.0.1\n"
                              "RemoteServicePort = " +
                              QByteArray::number(m_port) +
                              "\n"
                              "AuthServer = Srp\n"
                              "UserManager = Srp\n"
                              "DefaultDbCachePages = 256\n"
                              "SecurityDatabase = " +
                              QFile::encodeName(m_root.filePath(QStringLiteral("security3.fdb"))) + '\n';
    m_root.write(QStringLiteral("firebird.conf"), config);
}

// The security database with the one login, made by the engine in-process (isql as the database's
// creator needs no password), before the server opens it.
void FirebirdServerFixture::makeSecurityDatabase()
{
    QProcess isql;
    isql.setProcessEnvironment(m_process.processEnvironment());
    // Merged, so the error text below carries isql's messages from both channels.
    isql.setProcessChannelMode(QProcess::MergedChannels);
    // The password goes through standard input, never the command line.
    isql.start(Isql, {QStringLiteral("-q"), QStringLiteral("-b")});
    if (!isql.waitForStarted())
        throw std::runtime_error("cannot start " + Isql.toStdString());
    // The user name is placed into the SQL as written, unquoted; the password is hex from
    // randomPassword.
    const QString script = QStringLiteral("CREATE DATABASE '%1' USER SYSDBA;\n"
                                          "CREATE USER %2 PASSWORD '%3';\n"
                                          "COMMIT;\n")
                               .arg(m_root.filePath(QStringLiteral("security3.fdb")), m_userName, m_password);
    isql.write(script.toUtf8());
    isql.closeWriteChannel();
    // Fails on timeout, on a crash, or on a non-zero exit code, for example when the database file
    // already exists.
    if (!isql.waitForFinished(StartSeconds * 1000) || isql.exitStatus() != QProcess::NormalExit ||
        isql.exitCode() != 0)
        throw std::runtime_error("cannot make the server's security database: " +
                                 isql.readAll().toStdString());
}

bool FirebirdServerFixture::start()
{
    // Appended, so after several attempts server.log, and with it log(), holds the messages of
    // every start.
    m_process.setStandardOutputFile(m_root.filePath(QStringLiteral("server.log")), QIODevice::Append);
    m_process.setStandardErrorFile(m_root.filePath(QStringLiteral("server.log")), QIODevice::Append);
    // Runs in the child before exec: the kernel sends SIGKILL to the server when the test process
    // dies.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process.start(serverProgram(), {});
    if (!m_process.waitForStarted())
        throw std::runtime_error("cannot start " + serverProgram().toStdString());
    QDeadlineTimer deadline(StartSeconds * 1000);
    while (!deadline.hasExpired()) {
        if (m_process.state() == QProcess::NotRunning)
            return false; // the port was taken meanwhile: the caller tries another
        if (accepts(m_port))
            return true;
        // Pauses about 50 ms between probes and returns early if the server exits, which the next
        // loop pass detects.
        m_process.waitForFinished(50);
    }
    // Timed out while still running: killed so that the next attempt can start a new process.
    m_process.kill();
    m_process.waitForFinished();
    return false;
}

QString FirebirdServerFixture::connectionString(const QString& path) const
{
    return QStringLiteral("127.0.0.1/%1:%2").arg(m_port).arg(path);
}

ConnectionParams FirebirdServerFixture::connectionParams(const QString& path) const
{
    ConnectionParams params;
    params.database = connectionString(path);
    params.user = m_userName;
    params.password = m_password;
    return params;
}

QString FirebirdServerFixture::log() const
{
    // Reads the whole file each call, so it includes the output of earlier start attempts.
    return QString::fromUtf8(m_root.read(QStringLiteral("server.log")));
}

} // namespace tarnwick::test
