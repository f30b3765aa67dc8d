#pragma once

#include <QString>

namespace tarnwick {

// The log kinds of the four runs. Other kinds exist (the send-in's archive errors use their own).
inline const QString LogKindDataOut = QStringLiteral("DataOut");
inline const QString LogKindDataIn = QStringLiteral("DataIn");
inline const QString LogKindUpload = QStringLiteral("Upload");
inline const QString LogKindDownload = QStringLiteral("Download");

// Error flags as the runs pass them: 1 is an error, any other value a normal record.
inline constexpr int LogNormal = 0;
inline constexpr int LogError = 1;

// What a run reports through: a line on screen and a record in the month's event log. The runs
// see only this, so a test or an unattended job drives them without a window.
class LogService
{
public:
    virtual ~LogService() = default;

    // One reported step. `message` is the detail (a path, an SQL text, an error text) and goes to
    // the record only; `description` goes to the record and the screen line.
    virtual void AddLogRecord(const QString& store, const QString& logKind, int errorFlag,
                              const QString& message, const QString& description) = 0;

    // Empties the screen text (the send-out and send-in do it before each store of their list);
    // records already written stay.
    virtual void ClearLogText() = 0;
};

} // namespace tarnwick
