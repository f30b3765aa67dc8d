#include "DemoHeadOffice.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// A job of a chain makes no window: it runs where Qt could not even start a window system, and
// leaves what a run through the dialogs leaves.
TEST(UnattendedJobTest, aChainJobRunsWithoutAnyWindowSystem)
{
    DemoHeadOffice office;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));

    EXPECT_EQ(office.run({QStringLiteral("-Jupload_data")}, environment), 0);

    const QStringList packages = office.serverFiles();
    ASSERT_EQ(packages.size(), 3) << packages.join(u' ').toStdString();
    for (const QString& package : packages)
        EXPECT_FALSE(office.packageContents(package).value(0).startsWith(QStringLiteral("not a whole")));
    const QStringList log = office.logLines();
    EXPECT_TRUE(log.contains(QStringLiteral("DataOut S01 POL_STATION_JOB (138) F")))
        << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Upload S03 Uploading M-%1-S03.#CG F")
                                 .arg(QDate::currentDate().toString(QStringLiteral("yyMMdd")))))
        << log.join(u'\n').toStdString();
}

} // namespace
