/*
 * Builds a small package with PackageBuilder, unpacks it with ExtractPackage, and checks that the
 * extracted files and rows match what the builder was given. Station jobs land in ZeroStk, table
 * rows in the named zero database, and extra files as plain files. useGdbForm switches a database
 * to the .GDB file name.
 */
#include "data/Query.h"
#include "sendin/PackageExtractor.h"

#include "support/PackageBuilder.h"
#include "support/TempFolder.h"
#include "support/TestDatabase.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// Opens a separate connection to one database file and returns the first field of the first row,
// which suits a COUNT(*) query.
int countRows(const QString& database, const QString& sql)
{
    Connection connection(QStringLiteral("probe"));
    connection.setParams(TestConnectionParams(database));
    Query query(connection, sql);
    query.open();
    return query.field(0).asInteger();
}

TEST(PackageBuilderTest, packsTheRowsItWasGiven)
{
    TempFolder folder;
    PackageBuilder package(folder.filePath(QStringLiteral("work")));
    package.addStation(QStringLiteral("K01"), QStringLiteral("2000"));
    package.addCatalogJob(QStringLiteral("K01"), QStringLiteral("REGION"), QStringLiteral("A"));
    package.insert(QStringLiteral("ZeroSys"), QStringLiteral("MAS_REGION"), {QStringLiteral("M_CODE")},
                   {QStringLiteral("N'1")});
    package.addFile(QStringLiteral("Setup.ini"), "[X]\n");
    package.useGdbForm(QStringLiteral("ZeroHis"));
    // write returns the path of the written package, which is then handed to the extractor.
    const QString path = package.write(folder.filePath(QStringLiteral("Files/R-140305-K01.#CG")));

    const QString process = folder.filePath(QStringLiteral("Process"));
    const ExtractOutcome outcome = ExtractPackage(path, process);
    ASSERT_EQ(outcome.status, ExtractOutcome::Status::Extracted) << outcome.error.toStdString();
    EXPECT_TRUE(QFile::exists(process + QStringLiteral("/Setup.ini")));
    // ZeroHis was switched to the .GDB form, so only that name exists and the .FDB name does not.
    EXPECT_TRUE(QFile::exists(process + QStringLiteral("/ZeroHis.GDB")));
    EXPECT_FALSE(QFile::exists(process + QStringLiteral("/ZeroHis.FDB")));
    // addCatalogJob was given only the station, code and mode; the type SYS and file number 1 in
    // the stored row come from the catalog entry for REGION.
    EXPECT_EQ(countRows(process + QStringLiteral("/ZeroStk.FDB"),
                        QStringLiteral("SELECT COUNT(*) FROM POL_STATION_JOB WHERE P_FILE='REGION' AND "
                                       "P_TYPE='SYS' AND P_FILENO=1 AND P_STATUS='A'")),
              1);
    // The stored value N'1 holds a quote, matched here by doubling it in the SQL literal.
    EXPECT_EQ(countRows(process + QStringLiteral("/ZeroSys.FDB"),
                        QStringLiteral("SELECT COUNT(*) FROM MAS_REGION WHERE M_CODE='N''1'")),
              1);
}

} // namespace
