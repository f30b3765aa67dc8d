#pragma once

#include "log/EventLogWriter.h"
#include "log/LogService.h"

#include <QString>

#include <functional>

namespace tarnwick {

// The log of a run without a window: each record goes to the month's event log; whoever wants the
// screen lines (a window's log, standard error) can watch them.
class EventLogService final : public LogService
{
    Q_DISABLE_COPY_MOVE(EventLogService)

public:
    // Called with each screen line (see ScreenLine) and whether it is an error; and with an empty
    // line and false when the text is cleared.
    using LineWatcher = std::function<void(const QString& line, bool error)>;

    EventLogService(EventLogTable& table, const Clock& clock, MessageService& messages);

    void setLineWatcher(LineWatcher watcher) { m_watcher = std::move(watcher); }

    void AddLogRecord(const QString& store, const QString& logKind, int errorFlag, const QString& message,
                      const QString& description) override;
    void ClearLogText() override;

private:
    EventLogWriter m_writer;
    LineWatcher m_watcher;
};

} // namespace tarnwick
