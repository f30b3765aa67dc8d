#include "FtpServerProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>

#include <stdexcept>

namespace tarnwick::bench {

FtpServerProcess::FtpServerProcess(const QString& root, const QString& logPath, const QString& user,
                                   const QString& password, const QStringList& extra)
{
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(logPath);
    // -w grants write access. Caller options in `extra` come after the fixed ones.
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    QStringList{QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"),
                                QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QStringLiteral("0"),
                                QStringLiteral("-w"), QStringLiteral("-d"), root, QStringLiteral("-u"), user,
                                QStringLiteral("-P"), password} +
                        extra);
    // The chosen port appears in the log once the server takes connections.
    static const QRegularExpression started(
        QStringLiteral(">>> starting FTP server on 127\\.0\\.0\\.1:(\\d+)"));
    QDeadlineTimer deadline(20000);
    // Each pass rereads the whole log. The 20 ms wait paces the loop and also ends it early when
    // the server has exited.
    while (!deadline.hasExpired() && m_port == 0) {
        QFile log(logPath);
        if (log.open(QIODevice::ReadOnly)) {
            const QRegularExpressionMatch match = started.match(QString::fromUtf8(log.readAll()));
            if (match.hasMatch())
                m_port = match.captured(1).toInt();
        }
        if (m_port == 0 && m_process.waitForFinished(20))
            break;
    }
    // With no port after 20 s or after an early exit, the process is killed and reaped before the
    // throw, which names the log.
    if (m_port == 0) {
        m_process.kill();
        m_process.waitForFinished();
        throw std::runtime_error("the FTP server did not start (see " + logPath.toStdString() + ")");
    }
}

FtpServerProcess::~FtpServerProcess()
{
    m_process.kill();
    m_process.waitForFinished();
}

} // namespace tarnwick::bench
