#pragma once

#include <QString>

#include <stdexcept>

namespace tarnwick {

// Every failure of the database layer. The text is the engine's or the server's message (never a
// password); the layer adds a short context only where the engine gives none.
class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const QString& message);

    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace tarnwick
