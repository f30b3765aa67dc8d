#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace tarnwick::bench {

// A local FTP server for a bench: pyftpdlib on 127.0.0.1 at a free port, serving `root` with write
// access to `user`, its log in `logPath`. `extra` are further options of `python3 -m pyftpdlib`
// (a passive port range, a NAT address). Throws std::runtime_error when it does not start within
// 20 s; stopped when destroyed.
class FtpServerProcess final
{
public:
    FtpServerProcess(const QString& root, const QString& logPath, const QString& user,
                     const QString& password, const QStringList& extra = {});
    ~FtpServerProcess();
    Q_DISABLE_COPY_MOVE(FtpServerProcess)

    int port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};

} // namespace tarnwick::bench
