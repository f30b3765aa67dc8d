#pragma once

#include "log/LogService.h"

#include <QList>
#include <QString>

namespace tarnwick::test {

// Stands in for the log window in tests of the runs: keeps every call in order.
class RecordingLogService final : public LogService
{
public:
    struct Entry
    {
        QString store;
        QString logKind;
        int errorFlag = LogNormal;
        QString message;
        QString description;
        bool isError() const { return errorFlag == LogError; }
    };

    void AddLogRecord(const QString& store, const QString& logKind, int errorFlag, const QString& message,
                      const QString& description) override
    {
        m_entries.append({store, logKind, errorFlag, message, description});
    }
    void ClearLogText() override { m_clears.append(int(m_entries.size())); }

    const QList<Entry>& entries() const { return m_entries; }
    // For each ClearLogText, how many records had been written before it.
    const QList<int>& clears() const { return m_clears; }

private:
    QList<Entry> m_entries;
    QList<int> m_clears;
};

} // namespace tarnwick::test
