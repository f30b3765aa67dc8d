#pragma once

#include "data/Connection.h"
#include "sendin/ImportContext.h"

#include "support/PackageBuilder.h"
#include "support/RecordingLogService.h"
#include "support/TempFolder.h"
#include "support/TestInstallation.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable texts in the failure messages of these tests.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace tarnwick::test {

// One installation (a remote store K01 unless a test says otherwise), one package being built,
// and the four package connections pointed at the package's zero databases, as the send-in has
// them while it applies a job.
class ImportRuleTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    virtual InstallationIdentity identity() const;

    // The context of the catalog job `code` in mode `mode`, for the store K01's package.
    ImportContext& context(const QString& code, const QString& mode);

    TestInstallation& installation() { return *m_installation; }
    PackageBuilder& package() { return *m_package; }
    void local(const QString& connectionName, const QString& sql);
    // The rows of a SELECT on a named database, the columns of a row joined by "|".
    QStringList localRows(const QString& connectionName, const QString& sql);
    // The records written so far, as "N|description|message" or "E|description|message".
    QStringList records() const;

    TempFolder m_folder;
    std::unique_ptr<TestInstallation> m_installation;
    std::unique_ptr<PackageBuilder> m_package;
    Connection m_fromApp{QStringLiteral("dbFromApp")};
    Connection m_fromSys{QStringLiteral("dbFromSys")};
    Connection m_fromStk{QStringLiteral("dbFromStk")};
    Connection m_fromHis{QStringLiteral("dbFromHis")};
    RecordingLogService m_log;
    std::unique_ptr<ImportContext> m_context;
};

QStringList RowsOf(Connection& connection, const QString& sql);

} // namespace tarnwick::test
