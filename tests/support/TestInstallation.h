#pragma once

#include "base/AppContext.h"
#include "data/dmDatabase.h"

#include "support/FixedClock.h"
#include "support/ScriptedMessageService.h"
#include "support/TempFolder.h"

#include <QString>

#include <memory>

namespace tarnwick::test {

// Who the installation is (Register.ini).
struct InstallationIdentity
{
    bool mainStore = true;
    QString ownStore = QStringLiteral("HQ");
    bool informationCenter = false;
    bool stockPost = true;
};

// A whole installation in a temporary folder: both ini files, the four point-of-sale databases
// built from the schema (empty), the polling folder with the four zero templates, and a created data
// module. The databases come from templates built once per machine, so making one is quick. Its
// runs work on one station at a time (PARALLEL_STATIONS=1) until a test says otherwise.
class TestInstallation
{
public:
    explicit TestInstallation(const InstallationIdentity& identity = {},
                              const QDateTime& now = QDateTime(QDate(2014, 3, 5), QTime(10, 0, 0)));
    ~TestInstallation();

    QString startFolder() const { return m_folder.path(); }
    // POLLING_PATH: <start>/Polling
    QString pollingFolder() const;
    QString filePath(const QString& relative) const { return m_folder.filePath(relative); }

    ProgramValues& values() { return m_values; }
    ProfileFile& ini() { return *m_values.mainIni; }
    ScriptedMessageService& messages() { return m_messages; }
    FixedClock& clock() { return m_clock; }
    AppContext& context() { return *m_context; }
    dmDatabase& database() { return *m_database; }

    // Runs one statement on a named database ("QDBData", "QDBStock", "QDBStore", "QDBCtrLog").
    void execute(const QString& connectionName, const QString& sql);
    // The first column of the first row of a SELECT on a named database.
    QVariant scalar(const QString& connectionName, const QString& sql);

    // The schema folder of the project.
    static QString schemaFolder();
    // An empty database of `name` (POSAPP, ZeroApp, ...) copied to `path`.
    static QString copySchemaDatabase(const QString& name, const QString& path);

private:
    TempFolder m_folder;
    ScriptedMessageService m_messages;
    FixedClock m_clock;
    ProgramValues m_values;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<dmDatabase> m_database;
};

} // namespace tarnwick::test
