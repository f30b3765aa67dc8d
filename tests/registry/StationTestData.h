#pragma once

#include "support/TestInstallation.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace tarnwick::test {

// A test installation with helpers that write and read the station tables and the store master
// by plain SQL, so that the dialogs' own code is not used to check them.
class StationTestData
{
public:
    explicit StationTestData(const InstallationIdentity& identity = {});

    TestInstallation& installation() { return *m_installation; }
    AppContext& context() { return m_installation->context(); }
    ScriptedMessageService& messages() { return m_installation->messages(); }
    ProfileFile& ini() { return m_installation->ini(); }

    void addStore(const QString& code, const QString& description, const QString& otherDescription = {},
                  const QString& region = {}, const QString& type = {});
    void addRegion(const QString& code, const QString& description);
    void addStoreType(const QString& code, const QString& description);
    // `processOut` "yyyy-mm-dd" or empty for none.
    void addStation(const QString& code, const QString& active = QStringLiteral("T"),
                    const QString& status = QString(20, QLatin1Char('0')), const QString& processOut = {});
    // A job with the catalog's values of `code` and the letter.
    void addJob(const QString& station, const QString& code, const QString& letter);
    void addRawJob(const QString& station, const QString& code, const QString& type, const QString& table,
                   int fileNumber, const QString& description, const QString& letter);
    void addAddedStore(const QString& station, const QString& addedStore);
    void stock(const QString& sql);

    // The station's jobs as "P_FILE|P_TYPE|P_TABLE|P_FILENO|P_DESC|P_STATUS", by `P_FILE`.
    QStringList jobs(const QString& station);
    // The station's jobs as "P_FILE=P_STATUS", by `P_FILE`.
    QStringList jobLetters(const QString& station);
    QStringList addedStores(const QString& station);
    // "P_ACTIVE|P_STATUS" of the station row, or "<none>".
    QString station(const QString& code);
    QStringList stationCodes();

    // Makes every DELETE of rows of `station` in `table` fail with "<table> is locked".
    void lockDeletes(const QString& table, const QString& station);
    // Makes every insert or update of a job of `station` fail with "Jobs are locked".
    void lockJobWrites(const QString& station);

private:
    QStringList rows(const QString& sql);

    std::unique_ptr<TestInstallation> m_installation;
    int m_locks = 0;
};

} // namespace tarnwick::test
