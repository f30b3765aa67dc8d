#include "DemoHeadOffice.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// The unattended send-out-and-upload of the demo head office, on three workers and on one: the
// same packages on the server, row for row, the same files left behind, and the same records per
// station in the event log (S03 takes S01's application data, so it waits for S01).
TEST(StationsSideBySideTest, anUploadDataJobOnThreeWorkersLeavesWhatOneWorkerLeaves)
{
    DemoHeadOffice inTurn;
    DemoHeadOffice sideBySide;
    for (auto [office, workers] : {std::pair{&inTurn, "1"}, std::pair{&sideBySide, "3"}}) {
        office->ini().writeString(q("GENERAL"), q("PARALLEL_STATIONS"), q(workers));
        office->ini().writeString(q("COPY_FROM"), q("S03"), q("S01"));
        EXPECT_EQ(office->run({q("-Jupload_data")}), 0) << workers;
    }

    const QStringList packages = inTurn.serverFiles();
    ASSERT_EQ(packages.size(), 3) << packages.join(u' ').toStdString();
    EXPECT_EQ(sideBySide.serverFiles(), packages);
    for (const QString& package : packages)
        EXPECT_EQ(sideBySide.packageContents(package).join(u'\n').toStdString(),
                  inTurn.packageContents(package).join(u'\n').toStdString())
            << package.toStdString();
    EXPECT_EQ(sideBySide.localOutFiles(), inTurn.localOutFiles());
    const QStringList log = inTurn.logLines();
    EXPECT_TRUE(
        log.contains(q("DataOut S03 Copy <installation>/Data/Tarnwick/Out/S01/Process/ZeroApp.FDB F")))
        << log.join(u'\n').toStdString();
    EXPECT_EQ(sideBySide.logLines().join(u'\n').toStdString(), log.join(u'\n').toStdString());
}

} // namespace
