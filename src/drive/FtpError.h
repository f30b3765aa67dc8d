#pragma once

#include <QString>

#include <stdexcept>

namespace tarnwick {

// What went wrong, as far as the caller's handling differs.
enum class FtpErrorKind {
    Socket,         // the network failed: no route, refused, reset, a send or receive that failed
    ClosedByServer, // the server ended the control connection (it closed it or announced 421)
    Cancelled,      // the progress handler asked to stop
    Other,          // anything else: refused login, a reply the server gave as an error, local files, bad names
};

// Every failure of the FTP client. The message never holds the password.
class FtpError : public std::runtime_error
{
public:
    FtpError(FtpErrorKind kind, const QString& message);

    FtpErrorKind kind() const { return m_kind; }
    QString message() const;

private:
    FtpErrorKind m_kind;
};

} // namespace tarnwick
