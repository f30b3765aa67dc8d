#pragma once

#include "data/Connection.h"
#include "data/Query.h"
#include "sendin/ImportContext.h"

#include "support/RecordingLogService.h"
#include "support/TestDatabase.h"
#include "support/TestInstallation.h"

#include <gtest/gtest.h>

#include <memory>

namespace tarnwick::test {

// An installation with the package databases of one received package (empty zero databases that a
// test fills), for calling an import rule directly, as the send-in's dispatch does.
class StockSalesRuleTest : public ::testing::Test
{
protected:
    void makeSite(bool mainStore, const QString& ownStore, bool informationCenter = false)
    {
        InstallationIdentity identity;
        identity.mainStore = mainStore;
        identity.ownStore = ownStore;
        identity.informationCenter = informationCenter;
        m_site = std::make_unique<TestInstallation>(identity);
        const QString process = m_site->filePath(QStringLiteral("Package/"));
        m_fromStk.setParams(TestConnectionParams(TestInstallation::copySchemaDatabase(
            QStringLiteral("ZeroStk"), process + QStringLiteral("ZeroStk.FDB"))));
        m_fromHis.setParams(TestConnectionParams(TestInstallation::copySchemaDatabase(
            QStringLiteral("ZeroHis"), process + QStringLiteral("ZeroHis.FDB"))));
    }

    // The current job row as the package's station tables give it: the job rows are those of this
    // installation, so `P_STORE` is its own code.
    StationJobRow job(const QString& file, const QString& type, const QString& table, int fileNumber,
                      const QString& description, const QString& mode) const
    {
        return {m_site->values().defaultStore, file, type, table, fileNumber, description, mode};
    }

    ImportContext context(const StationJobRow& jobRow, const QStringList& addedStores = {},
                          const QString& processedStore = {})
    {
        return ImportContext{m_site->database(), m_fromApp,       m_fromSys, m_fromStk,   m_fromHis, m_log,
                             m_site->values(),   m_site->clock(), jobRow,    addedStores, false,     {},
                             processedStore};
    }

    void localStock(const QString& sql) { m_site->execute(QStringLiteral("QDBStock"), sql); }
    void localHistory(const QString& sql) { m_site->execute(QStringLiteral("QDBCtrLog"), sql); }
    Connection& stock() { return m_site->database().QDBStock(); }
    Connection& history() { return m_site->database().QDBCtrLog(); }

    // Each row as its values joined by "|".
    static QStringList rows(Connection& connection, const QString& sql)
    {
        Query query(connection, sql);
        query.open();
        QStringList result;
        for (; !query.eof(); query.next()) {
            QStringList values;
            for (int i = 0; i < query.fieldCount(); ++i)
                values << query.field(i).asString();
            result << values.join(QLatin1Char('|'));
        }
        return result;
    }

    // Every record written: "N" or "E", the description and the message, joined by "|". Checks that
    // each carries the job's store and the kind "DataIn".
    QStringList records() const
    {
        QStringList result;
        for (const auto& entry : m_log.entries()) {
            EXPECT_EQ(entry.store, m_site->values().defaultStore);
            EXPECT_EQ(entry.logKind, QStringLiteral("DataIn"));
            result << (entry.isError() ? QStringLiteral("E|") : QStringLiteral("N|")) + entry.description +
                          QLatin1Char('|') + entry.message;
        }
        return result;
    }
    QStringList errorRecords() const
    {
        QStringList errors;
        for (const QString& record : records()) {
            if (record.startsWith(QStringLiteral("E|")))
                errors << record;
        }
        return errors;
    }

    std::unique_ptr<TestInstallation> m_site;
    RecordingLogService m_log;
    Connection m_fromApp{QStringLiteral("dbFromApp")};
    Connection m_fromSys{QStringLiteral("dbFromSys")};
    Connection m_fromStk{QStringLiteral("dbFromStk")};
    Connection m_fromHis{QStringLiteral("dbFromHis")};
};

} // namespace tarnwick::test
