/*
 * Checks how the polling folder tree names and makes the In and Out folders of each station.
 * folder and stationFolders only build paths, while ensure and ensureStation also make the folders
 * and return the path made. Station codes that would lead outside the polling folder, and a blank
 * polling folder, are refused with a FolderError that names the folder, and nothing is made on
 * disk.
 */
#include "data/PollingTree.h"

#include "data/FolderError.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tarnwick;
using tarnwick::test::TempFolder;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(PollingTreeTest, namesTheNineFoldersOfAStationInTheOrderTheyAreMade)
{
    const PollingTree tree(s("/srv/polling"));
    // Four In folders, Files, Process, Received, Updated and Rejected, come before four Out
    // folders, Files, Process, Resume and Sent, and ensureStation makes them in this order.
    EXPECT_EQ(tree.stationFolders(s("S01")),
              (QStringList{s("/srv/polling/In/S01/Files"), s("/srv/polling/In/S01/Process"),
                           s("/srv/polling/In/S01/Received"), s("/srv/polling/In/S01/Updated"),
                           s("/srv/polling/In/S01/Rejected"),
                           s("/srv/polling/Out/S01/Files"), s("/srv/polling/Out/S01/Process"),
                           s("/srv/polling/Out/S01/Resume"), s("/srv/polling/Out/S01/Sent")}));
    EXPECT_EQ(tree.folder(PollingTree::Out, s("S01"), PollingTree::Sent), s("/srv/polling/Out/S01/Sent"));
}

TEST(PollingTreeTest, makesAStationFolderBelowThePollingFolder)
{
    TempFolder temp;
    const PollingTree tree(temp.filePath(s("polling")));
    const QString made = tree.ensure(PollingTree::In, s("S01"), PollingTree::Files);
    // ensure returns the path with a trailing slash, unlike folder.
    EXPECT_EQ(made, temp.filePath(s("polling/In/S01/Files/")));
    EXPECT_TRUE(QFileInfo(made).isDir());
    // Made again, it is simply there.
    EXPECT_EQ(tree.ensure(PollingTree::In, s("S01"), PollingTree::Files), made);

    // ensureStation makes every folder that stationFolders names for the code.
    tree.ensureStation(s("S02"));
    for (const QString& folder : tree.stationFolders(s("S02")))
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
}

struct RefusedCase
{
    // The station code under test.
    const char* station;
    // When set, the polling folder is a single space, which counts as not set.
    bool blankRoot;
};

class PollingTreeRefusalTest : public ::testing::TestWithParam<RefusedCase>
{
};

// A code that would lead outside the polling folder, or a polling folder that is not set (which
// would put the tree at the root of the file system), makes nothing and names the folder.
TEST_P(PollingTreeRefusalTest, refusesAndMakesNothing)
{
    const RefusedCase& c = GetParam();
    TempFolder temp;
    const QString root = c.blankRoot ? s(" ") : temp.filePath(s("polling"));
    const PollingTree tree(root);
    const QString station = s(c.station);
    // holds is false for every refused code.
    EXPECT_FALSE(tree.holds(station));
    try {
        tree.ensure(PollingTree::Out, station, PollingTree::Files);
        ADD_FAILURE() << "no FolderError for " << c.station;
    } catch (const FolderError& error) {
        // ensure's error names the folder it would have made, in the trailing-slash form that
        // ensure returns.
        EXPECT_EQ(error.path(), tree.folder(PollingTree::Out, station, PollingTree::Files) + QLatin1Char('/'));
    }
    try {
        tree.ensureStation(station);
        ADD_FAILURE() << "no FolderError for " << c.station;
    } catch (const FolderError& error) {
        // ensureStation's error names the first folder of the station, the one it would have made
        // first.
        EXPECT_EQ(error.path(), tree.stationFolders(station).first());
    }
    // The temporary folder must stay empty: not even the polling folder itself is made.
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// Refused codes: parent references in any position, an empty code, a backslash and a trailing dot,
// plus a valid code under a blank root.
INSTANTIATE_TEST_SUITE_P(Codes, PollingTreeRefusalTest,
                         ::testing::Values(RefusedCase{"..", false}, RefusedCase{"../S01", false},
                                           RefusedCase{"S01/..", false}, RefusedCase{"", false},
                                           RefusedCase{"S0\\1", false}, RefusedCase{"S01.", false},
                                           RefusedCase{"S01", true}));

} // namespace
