#include "DemoHeadOffice.h"

#include "base/RunLock.h"
#include "sendin/PackageExtractor.h"

#include "support/TempFolder.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// Two cron lines that start at the same moment on one installation: the second job waits for the
// first, and together they leave what they leave one after the other.
TEST(RunConcurrencyTest, twoJobsStartedTogetherLeaveWhatTheyLeaveOneAfterTheOther)
{
    DemoHeadOffice together;
    DemoHeadOffice inTurn;

    auto first = together.start({q("-Jupload_data")});
    auto second = together.start({q("-Jupload_data")});
    EXPECT_EQ(DemoHeadOffice::exitCodeOf(*first), 0);
    EXPECT_EQ(DemoHeadOffice::exitCodeOf(*second), 0);
    EXPECT_EQ(inTurn.run({q("-Jupload_data")}), 0);
    EXPECT_EQ(inTurn.run({q("-Jupload_data")}), 0);

    const QStringList packages = inTurn.serverFiles();
    ASSERT_EQ(packages.size(), 3) << packages.join(u' ').toStdString();
    EXPECT_EQ(together.serverFiles(), packages);
    for (const QString& package : packages)
        EXPECT_EQ(together.packageContents(package).join(u'\n').toStdString(),
                  inTurn.packageContents(package).join(u'\n').toStdString())
            << package.toStdString();
    EXPECT_EQ(together.localOutFiles().join(u'\n').toStdString(),
              inTurn.localOutFiles().join(u'\n').toStdString());
    EXPECT_EQ(together.logLines().join(u'\n').toStdString(), inTurn.logLines().join(u'\n').toStdString());
}

// A job that finds another run holding the installation waits for it; when the wait runs out it
// ends with exit code 3 and an error record, and has touched nothing else.
TEST(RunConcurrencyTest, aJobWaitsForTheInstallationAndEndsWith3WhenItStaysBusy)
{
    DemoHeadOffice office;
    office.ini().writeString(q("GENERAL"), q("RUN_LOCK_WAIT_SECONDS"), q("1"));
    const QStringList outBefore = office.localOutFiles();
    {
        const RunLock otherRun(office.startFolder());
        EXPECT_EQ(office.run({q("-Jupload_data")}), 3);
    }
    EXPECT_EQ(office.serverFiles(), QStringList());
    EXPECT_EQ(office.localOutFiles(), outBefore);
    const QStringList log = office.logLines();
    ASSERT_EQ(log.size(), 1) << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.first().startsWith(q("DataOut HQ Another run is working on this installation")))
        << log.first().toStdString();
    EXPECT_TRUE(log.first().endsWith(q(" T")));

    // Given time, it runs once the other run ends.
    office.ini().writeString(q("GENERAL"), q("RUN_LOCK_WAIT_SECONDS"), q("60"));
    auto otherRun = std::make_unique<RunLock>(office.startFolder());
    auto job = office.start({q("-Jupload_data")});
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(job->state(), QProcess::Running);
    otherRun.reset();
    EXPECT_EQ(DemoHeadOffice::exitCodeOf(*job), 0);
    EXPECT_EQ(office.serverFiles().size(), 3);
}

// A send-out killed at any moment (here while it extracts and packs) leaves nothing in Files that
// an upload would send: every file there is a whole package.
class KilledSendOutTest : public ::testing::TestWithParam<int>
{
};

TEST_P(KilledSendOutTest, leavesOnlyWholePackagesInFiles)
{
    DemoHeadOffice office;
    auto job = office.start({q("-Jupload_data")});
    std::this_thread::sleep_for(std::chrono::milliseconds(GetParam()));
    job->kill();
    job->waitForFinished();

    const QString out = office.startFolder() + q("/Data/Tarnwick/Out");
    for (const QString& file : DemoHeadOffice::filesUnder(out)) {
        const QStringList parts = file.split(u'/');
        if (parts.value(1) != q("Files"))
            continue;
        EXPECT_FALSE(parts.last().startsWith(u'.')) << file.toStdString();
        TempFolder unpacked;
        EXPECT_EQ(ExtractPackage(out + u'/' + file, unpacked.path()).status,
                  ExtractOutcome::Status::Extracted)
            << file.toStdString();
    }
    // The next run sends every station's package whole.
    EXPECT_EQ(office.run({q("-Jupload_data")}), 0);
    const QStringList packages = office.serverFiles();
    EXPECT_EQ(packages.size(), 3) << packages.join(u' ').toStdString();
    for (const QString& package : packages)
        EXPECT_FALSE(office.packageContents(package).value(0).startsWith(q("not a whole")))
            << package.toStdString();
}

INSTANTIATE_TEST_SUITE_P(AfterMilliseconds, KilledSendOutTest, ::testing::Values(700, 1500, 2500, 4000));

} // namespace
