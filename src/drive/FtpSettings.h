#pragma once

#include <QString>

namespace tarnwick {

inline constexpr int FtpDefaultPort = 21;

// Where and how the FTP client logs in.
struct FtpSettings
{
    QString host;
    int port = FtpDefaultPort;
    QString userName;
    QString password;
    bool passive = true;
    // Explicit TLS 1.2 (AUTH TLS) for the control and every data connection; the login fails when
    // the server does not offer it.
    bool useTls = false;
    // Certificates (PEM) that the server's certificate must chain to; empty uses the system's store.
    QString caFile;
    // Seconds to wait for a server reply or for a stalled transfer to move; 0 waits without limit.
    int timeoutSeconds = 0;

    // Takes host and port from a server name as the settings file holds it: "name", "name:port",
    // "[address]:port" or a bare IPv6 address. Without a usable port the port is the FTP default.
    void setServerName(const QString& serverName);
    // The server as a person reads it: the host, with ":port" when it is not the default.
    QString serverName() const;
};

} // namespace tarnwick
