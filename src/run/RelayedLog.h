#pragma once

#include "log/LogService.h"

namespace tarnwick {

class RunThreadQueue;

// The log of a worker that runs beside others: each call goes to the run's own log on the run's
// thread, in the order the worker made them.
class RelayedLog final : public LogService
{
    Q_DISABLE_COPY_MOVE(RelayedLog)

public:
    RelayedLog(LogService& runLog, RunThreadQueue& queue) : m_runLog(runLog), m_queue(queue) {}

    void AddLogRecord(const QString& store, const QString& logKind, int errorFlag, const QString& message,
                      const QString& description) override;
    void ClearLogText() override;

private:
    LogService& m_runLog;
    RunThreadQueue& m_queue;
};

} // namespace tarnwick
