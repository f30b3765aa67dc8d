/*
 * Keeps the message as the std::runtime_error text and gives it back as a QString.
 */
#include "drive/FtpError.h"

namespace tarnwick {

FtpError::FtpError(FtpErrorKind kind, const QString& message)
    : std::runtime_error(message.toStdString()), m_kind(kind)
{
}

QString FtpError::message() const
{
    return QString::fromStdString(what());
}

} // namespace tarnwick
