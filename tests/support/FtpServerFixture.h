#pragma once

#include "drive/FtpSettings.h"
#include "support/TempFolder.h"

#include <QProcess>
#include <QString>

namespace tarnwick::test {

struct FtpServerOptions
{
    QString userName = QStringLiteral("tarnwick");
    QString password; // empty: a fresh random one
    // Explicit TLS, required on the control and the data connections, with a certificate made
    // for 127.0.0.1 (see caFile()).
    bool tls = false;
    // Bytes per second the server takes in on a data connection (an upload) and sends on one (a
    // fetch, a listing); 0 is no limit. A slow upload lets a test act while it runs. Not with TLS.
    int uploadRateLimit = 0;
    int downloadRateLimit = 0;
    // pyftpdlib replaces a file that a rename (RNTO) names; false makes it refuse the rename
    // instead, as some servers do. Not with TLS.
    bool renameReplaces = true;
};

// A real FTP server (pyftpdlib) on 127.0.0.1 at a free port, serving a fresh folder with write
// access for one user, for the lifetime of the object. Its log (every command and reply, the
// password masked) can be read to see what a client did.
class FtpServerFixture final
{
public:
    // Starts the server and waits until it accepts connections; throws std::runtime_error when
    // it does not start.
    explicit FtpServerFixture(FtpServerOptions options = {});
    ~FtpServerFixture();
    Q_DISABLE_COPY_MOVE(FtpServerFixture)

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    // "127.0.0.1:<port>", the form the FTP server setting takes.
    QString serverName() const;
    const QString& userName() const { return m_options.userName; }
    const QString& password() const { return m_options.password; }
    // Settings that log in to this server (passive mode).
    FtpSettings settings() const;

    // The served folder: the login folder and the server's root.
    QString rootPath() const { return m_root.path(); }
    // Local path of `relative` ("Polling/Out/0001") inside the served folder.
    QString serverPath(const QString& relative) const { return m_root.filePath(relative); }
    // Writes a file straight into the served folder (folders made as needed); returns its path.
    QString writeFile(const QString& relative, const QByteArray& bytes) const
    {
        return m_root.write(relative, bytes);
    }
    // The bytes of a file in the served folder (empty when it is missing).
    QByteArray readFile(const QString& relative) const { return m_root.read(relative); }
    // The certificate the TLS server shows (empty without TLS).
    QString caFile() const { return m_caFile; }

    // The server's log so far. A command ("<- STOR name") is logged before the server answers it,
    // so it is there once the client's call has returned.
    QString log() const;
    // Number of log lines holding `text`.
    int countInLog(const QString& text) const;
    // Control connections the server accepted and logins it let in.
    int sessionCount() const { return countInLog(QStringLiteral("FTP session opened")); }
    int loginCount() const { return countInLog(QStringLiteral(" logged in.")); }

    // Kills the server at once, as a crash would: its connections drop.
    void stop();
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }

private:
    void makeCertificate();
    void waitForPort();

    FtpServerOptions m_options;
    TempFolder m_root;
    TempFolder m_work; // log, certificate, key: outside the served folder
    QString m_logPath;
    QString m_caFile;
    QProcess m_process;
    int m_port = 0;
};

} // namespace tarnwick::test
