#include "log/EventLogTable.h"
#include "log/LogFileProbe.h"
#include "support/RecordingLogService.h"
#include "log/dlgMessage.h"

#include "support/FixedClock.h"
#include "support/ScriptedMessageService.h"
#include "support/TempFolder.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// What a run does with its log: a store row, its steps, the next store row.
void reportTwoStores(LogService& log)
{
    for (const QString& store : {QStringLiteral("S01"), QStringLiteral("S02")}) {
        log.ClearLogText();
        log.AddLogRecord(store, LogKindDataIn, LogNormal, QStringLiteral("MAS_REGION"),
                         QStringLiteral("Region (3)"));
        log.AddLogRecord(store, LogKindDataIn, LogError, QStringLiteral("[DataIn] violation"),
                         QStringLiteral("Region"));
    }
}

// The test double must see what the log window writes, so run tests that use it stay true.
TEST(LogServiceContract, theRecordingDoubleKeepsWhatTheWindowWrites)
{
    TempFolder folder;
    FixedClock clock;
    ScriptedMessageService messages;
    EventLogTable table;
    const QString month = EventLogTable::MonthFolder(folder.path(), clock.today());
    ASSERT_TRUE(QDir().mkpath(month));
    ASSERT_TRUE(table.open(month));

    dlgMessage window(table, clock, messages);
    RecordingLogService recording;
    reportTwoStores(window);
    reportTwoStores(recording);

    QList<QStringList> recorded;
    for (const RecordingLogService::Entry& entry : recording.entries())
        recorded << QStringList{entry.store, entry.logKind, entry.description, entry.message,
                                entry.isError() ? QStringLiteral("T") : QStringLiteral("F")};
    EXPECT_EQ(LogFileProbe(table.filePath())
                  .query(QStringLiteral("SELECT PdxStore, PdxlogActive, PdxDesc, PdxMessage, PdxError "
                                        "FROM PdoxTbl ORDER BY ID")),
              recorded);
    EXPECT_EQ(recording.clears(), (QList<int>{0, 2}));
    // The window holds the lines of the last store only.
    EXPECT_EQ(window.logText().count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(window.logText().contains(QStringLiteral("S02")));
    EXPECT_FALSE(window.logText().contains(QStringLiteral("S01")));
}

} // namespace
