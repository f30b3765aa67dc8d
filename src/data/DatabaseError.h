#pragma once

#include <QString>

#include <stdexcept>

namespace tarnwick {

// Every failure of the database layer. The text is the engine's or the server's message (never a
// password); the layer adds a short context only where the engine gives none.
class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const QString& message, bool conflict = false);

    QString message() const { return QString::fromUtf8(what()); }

    // The engine refused a change because another transaction changed or locked the same rows at
    // the same time (an update conflict, a deadlock, a lock conflict or a lock wait that timed out).
    // The refused unit has been undone; run again once the other has ended, it can succeed.
    bool isConflict() const { return m_conflict; }

private:
    bool m_conflict = false;
};

} // namespace tarnwick
