/*
 * Runs a Python FTP server for a test, in one of three ways chosen from the options. TLS uses
 * ftps_server.py with a freshly made self-signed certificate. Rate limits or non-replacing rename
 * use ftp_server.py. Otherwise the plain pyftpdlib module is run. The server writes its messages
 * to a log file, and waitForPort reads the listening port from that log; settings() then hands
 * host, port, login and certificate to clients. stop, also run by the destructor, kills the
 * process.
 */
#include "support/FtpServerFixture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <sys/prctl.h>

#include <csignal>
#include <stdexcept>

namespace tarnwick::test {

namespace {

const QString Python = QStringLiteral("/usr/bin/python3"); // the one with pyftpdlib
const QString OpenSsl = QStringLiteral("/usr/bin/openssl");
// Used both as the openssl timeout and as the wait for the server's start line.
constexpr int StartSeconds = 20;

QString RandomPassword()
{
    // "pw-" followed by 16 zero-padded hex digits of a 64-bit random number.
    return QStringLiteral("pw-%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QChar(u'0'));
}

} // namespace

FtpServerFixture::FtpServerFixture(FtpServerOptions options) : m_options(std::move(options))
{
    if (m_options.password.isEmpty())
        m_options.password = RandomPassword();
    m_logPath = m_work.filePath(QStringLiteral("server.log"));

    // Checked before any process or certificate is made, so an unsupported combination fails
    // without side effects.
    if (m_options.tls &&
        (m_options.uploadRateLimit > 0 || m_options.downloadRateLimit > 0 || !m_options.renameReplaces))
        throw std::invalid_argument("the TLS test server has no rate limits and always replaces on rename");
    QStringList arguments;
    if (m_options.tls) {
        // Must run first: it sets m_caFile, which is passed to the TLS script below.
        makeCertificate();
        arguments << QStringLiteral(TARNWICK_SOURCE_DIR "/tests/support/ftps_server.py") << m_root.path()
                  << m_options.userName << m_options.password << m_caFile
                  << m_work.filePath(QStringLiteral("key.pem"));
    } else if (m_options.uploadRateLimit > 0 || m_options.downloadRateLimit > 0 ||
               !m_options.renameReplaces) {
        // Named from the server's side: uploads are what it reads, downloads what it writes. A
        // limit of 0 is passed through as is.
        arguments << QStringLiteral(TARNWICK_SOURCE_DIR "/tests/support/ftp_server.py") << m_root.path()
                  << m_options.userName << m_options.password << QStringLiteral("--read-limit")
                  << QString::number(m_options.uploadRateLimit) << QStringLiteral("--write-limit")
                  << QString::number(m_options.downloadRateLimit);
        if (!m_options.renameReplaces)
            arguments << QStringLiteral("--no-replace-rename");
    } else {
        // Port 0 lets the system choose; the chosen port is known only from the server's start
        // line in the log.
        arguments << QStringLiteral("-m") << QStringLiteral("pyftpdlib") << QStringLiteral("-i") << host()
                  << QStringLiteral("-p") << QStringLiteral("0") << QStringLiteral("-w")
                  << QStringLiteral("-D") << QStringLiteral("-d") << m_root.path() << QStringLiteral("-u")
                  << m_options.userName << QStringLiteral("-P") << m_options.password;
    }
    m_process.setProgram(Python);
    m_process.setArguments(arguments);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    // A file, not a pipe: the server never blocks on a log nobody reads while a client waits.
    m_process.setStandardErrorFile(m_logPath);
    // The server goes when the test program goes, even when it crashes.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // Program and arguments were set above, so start() takes no arguments here.
    m_process.start();
    if (!m_process.waitForStarted())
        throw std::runtime_error("cannot start " + Python.toStdString() + ": " +
                                 m_process.errorString().toStdString());
    // Until this returns, m_port is 0 and settings() would carry no usable port.
    waitForPort();
}

FtpServerFixture::~FtpServerFixture()
{
    stop();
}

void FtpServerFixture::makeCertificate()
{
    m_caFile = m_work.filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(OpenSsl,
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"), QStringLiteral("-keyout"),
                   m_work.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"), m_caFile});
    if (!openssl.waitForFinished(StartSeconds * 1000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0)
        throw std::runtime_error("cannot make a test certificate: " + openssl.readAll().toStdString());
}

void FtpServerFixture::waitForPort()
{
    // Matches the plain and the FTP+SSL start line alike; the group captures the port.
    static const QRegularExpression started(
        QStringLiteral(">>> starting FTP(?:\\+SSL)? server on 127\\.0\\.0\\.1:(\\d+)"));
    QDeadlineTimer deadline(StartSeconds * 1000);
    while (!deadline.hasExpired()) {
        // Reads the whole log again on each pass, since the start line may arrive at any time.
        const QRegularExpressionMatch match = started.match(log());
        if (match.hasMatch()) {
            m_port = match.captured(1).toInt();
            return;
        }
        // Waits about 20 ms between polls. If the server has already exited, the loop stops at
        // once rather than running out the deadline.
        if (m_process.waitForFinished(20))
            break;
    }
    // Read before stop(), which would otherwise end the process while its last messages are still
    // being written.
    const std::string text = log().toStdString();
    stop();
    throw std::runtime_error("the FTP server did not start:\n" + text);
}

QString FtpServerFixture::serverName() const
{
    // Host and port joined by a colon.
    return host() + u':' + QString::number(m_port);
}

FtpSettings FtpServerFixture::settings() const
{
    FtpSettings result;
    result.host = host();
    result.port = m_port;
    result.userName = m_options.userName;
    result.password = m_options.password;
    result.useTls = m_options.tls;
    result.caFile = m_caFile;
    return result;
}

QString FtpServerFixture::log() const
{
    QFile file(m_logPath);
    // A log that does not exist yet counts as empty.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

int FtpServerFixture::countInLog(const QString& text) const
{
    const QString whole = log();
    int count = 0;
    // Counts lines, not occurrences: a line that holds `text` twice adds one.
    for (const QStringView line : QStringView(whole).split(u'\n')) {
        if (line.contains(text))
            ++count;
    }
    return count;
}

void FtpServerFixture::stop()
{
    // Makes stop() safe to call again, for example from the destructor after waitForPort has
    // already stopped the server.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished();
}

} // namespace tarnwick::test
