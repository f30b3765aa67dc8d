/*
 * Drives StoreListPanel as a widget. Each test fills the installation's databases, ini and polling
 * folders through the fixture, builds and shows the panel with panel(), and calls open(). It then
 * checks the panel's children, looked up by object name, together with the panel's row and folder
 * accessors. Button clicks and key presses go through QTest, and drag and drop is sent as raw
 * enter and drop events to a file panel's viewport. File moves are checked both in the panels'
 * lists and on disk. Parameterised suites cover region ticking, command-line region preselection
 * and the four dialog kinds.
 */
#include "transfer_ui/StoreListPanel.h"

#include "registry/StationSql.h"
#include "transfer_ui/StoreFilePanel.h"
#include "transfer_ui/StoreFiles.h"

#include "StoreListFixture.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// The helpers below dereference m_panel, so a test calls panel() before any child lookup.
class StoreListPanelTest : public StoreListFixture
{
protected:
    // Each call replaces the unique_ptr, which destroys any earlier panel. Showing the panel lets
    // the visibility checks and the key clicks act on a visible widget.
    StoreListPanel& panel(TransferDialogKind kind = TransferDialogKind::Upload)
    {
        m_panel = std::make_unique<StoreListPanel>(m_installation.context(), kind);
        m_panel->show();
        return *m_panel;
    }

    // A missing child records a non-fatal failure naming the object, and the lookup then returns
    // null.
    template <typename T> T* child(const char* name)
    {
        T* found = m_panel->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void click(const char* button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }

    QTreeWidget* list() { return child<QTreeWidget>("ListViewStore"); }
    StoreFilePanel* left() { return child<StoreFilePanel>("FileListBox1"); }
    StoreFilePanel* right() { return child<StoreFilePanel>("FileListBox2"); }

    // Asks the panel, not the tree widget, which rows are ticked, and gives their store codes in
    // row order.
    QStringList tickedStores()
    {
        QStringList codes;
        for (int row = 0; row < m_panel->storeCount(); ++row) {
            if (m_panel->isTicked(row))
                codes << m_panel->storeCode(row);
        }
        return codes;
    }

    // Sets the state of every region item, so regions missing from codes are unticked. Matching is
    // by exact item text.
    void tickRegions(const QStringList& codes)
    {
        QListWidget* regions = child<QListWidget>("ListRegion");
        for (int row = 0; row < regions->count(); ++row)
            regions->item(row)->setCheckState(codes.contains(regions->item(row)->text()) ? Qt::Checked
                                                                                         : Qt::Unchecked);
    }

    // Drags what `source` carries onto `target` and drops it there when `target` takes it; the answer
    // tells whether it did.
    static bool drop(StoreFilePanel* source, StoreFilePanel* target)
    {
        // The test owns the mime data, which serves both the enter and the drop event and is freed
        // when the helper returns.
        std::unique_ptr<QMimeData> data(source->dragData());
        QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target->viewport(), &enter);
        // A drop is sent only after an accepted enter, so a refused enter reports false without
        // trying the drop.
        if (!enter.isAccepted())
            return false;
        QDropEvent event(QPointF(5, 5), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target->viewport(), &event);
        return event.isAccepted();
    }

    static void select(StoreFilePanel* panel, const QString& name)
    {
        // Exactly one item must match, or the helper stops here and leaves the current item
        // unchanged.
        const QList<QListWidgetItem*> found = panel->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        panel->setCurrentItem(found.first());
    }

    QString outFolder(const char* station, const char* folder) const
    {
        // Gives <polling>/Out/<station>/<folder>, the layout that addTwoStations creates.
        return m_installation.pollingFolder() + QStringLiteral("/Out/") + QLatin1String(station) +
               QLatin1Char('/') + QLatin1String(folder);
    }

    // Two stations with their polling folders: S01 (ticked by default) and S02.
    void addTwoStations()
    {
        addStation(QStringLiteral("S01"), QStringLiteral("T"));
        addStation(QStringLiteral("S02"), QStringLiteral("T"));
        // Only S01's store has M_DEFAULT 'T', and that default is what ticks it on open. S02 keeps
        // 'F'.
        addStore(QStringLiteral("S01"), QStringLiteral("North"), QStringLiteral("N"), QStringLiteral("T"));
        addStore(QStringLiteral("S02"), QStringLiteral("South"), QStringLiteral("S"));
        // Files and Sent are made for both stations, so the Out-side panels and moves have real
        // folders to use.
        for (const char* station : {"S01", "S02"}) {
            for (const char* folder : {"Files", "Sent"})
                ASSERT_TRUE(QDir().mkpath(outFolder(station, folder)));
        }
    }

    std::unique_ptr<StoreListPanel> m_panel;
};

TEST_F(StoreListPanelTest, ListShowsTheStationsWithTheirColumnsAndDefaultTicks)
{
    // Active 'O', processOut 2014-03-04 and connect 2014-03-01, which show as 04/03/2014 in Last
    // data out and 01/03/2014 in Last connect.
    addStation(QStringLiteral("S01"), QStringLiteral("O"), QStringLiteral("2014-03-04"),
               QStringLiteral("2014-03-01"));
    addStation(QStringLiteral("S02"), QStringLiteral("T"));
    addStore(QStringLiteral("S01"), QStringLiteral("North Shop"), QStringLiteral("N"), QStringLiteral("T"));
    // COPY_FROM maps S02 to S01, and that mapping fills the last column of S02's row in the
    // DataSendOut list.
    m_installation.ini().writeString(QStringLiteral("COPY_FROM"), QStringLiteral("S02"),
                                     QStringLiteral("S01"));

    ASSERT_TRUE(panel(TransferDialogKind::DataSendOut).open());
    QTreeWidget* stores = list();
    ASSERT_EQ(stores->topLevelItemCount(), 2);
    const QStringList captions{"Store",  "Description", "Last connect", "Last data out", "Last data in",
                               "Active", "Warning",     "REgion",       "Copy App"};
    ASSERT_EQ(stores->columnCount(), captions.size());
    for (int column = 0; column < captions.size(); ++column)
        EXPECT_EQ(stores->headerItem()->text(column), captions.at(column));
    // Pairs of column index and expected width. Columns 5 and 7 are not checked.
    const QList<std::pair<int, int>> widths{{0, 65}, {1, 225}, {2, 165}, {3, 95}, {4, 95}, {6, 75}, {8, 80}};
    for (const auto& [column, width] : widths)
        EXPECT_EQ(stores->columnWidth(column), width) << column;
    EXPECT_EQ(stores->palette().color(QPalette::Base), QColor(0xF0, 0xCA, 0xA6));

    const auto texts = [stores](int row) {
        QStringList cells;
        for (int column = 0; column < stores->columnCount(); ++column)
            cells << stores->topLevelItem(row)->text(column);
        return cells;
    };
    // S01 has no processIn, so Last data in is empty, and active 'O' shows as "Out".
    EXPECT_EQ(texts(0),
              (QStringList{"S01", "North Shop", "01/03/2014", "04/03/2014", "", "Out", "Warning", "N", ""}));
    // S02 has no MAS_STORE row, so its description reads Error# and its region is empty. Active
    // 'T' shows as "Out In".
    EXPECT_EQ(texts(1), (QStringList{"S02", "Error#", "", "", "", "Out In", "Warning", "", "S01"}));
    EXPECT_EQ(tickedStores(), QStringList{"S01"});
    // Open selects the first row.
    EXPECT_EQ(m_panel->selectedRow(), 0);
}

TEST_F(StoreListPanelTest, TickAllAndUntickSetEveryRow)
{
    addTwoStations();
    ASSERT_TRUE(panel().open());
    click("btnTickAll");
    EXPECT_EQ(tickedStores(), (QStringList{"S01", "S02"}));
    // tickedCount agrees with the ticks read row by row, after ticking all and after unticking.
    EXPECT_EQ(m_panel->tickedCount(), 2);
    click("btnUntick");
    EXPECT_EQ(tickedStores(), QStringList());
    EXPECT_EQ(m_panel->tickedCount(), 0);
}

struct RegionCase
{
    // Region codes to tick before pressing Region, and the store codes expected to stay ticked.
    QStringList tickedRegions;
    QStringList tickedStores;
};

class StoreListRegionTest : public StoreListPanelTest, public ::testing::WithParamInterface<RegionCase>
{
};

// Rows: S01 and S05 in N, S02 in S, S03 without a store, S04 with a store but no region, S06 in "N ".
TEST_P(StoreListRegionTest, RegionTicksTheRowsOfTheTickedRegionsOnly)
{
    for (const char* station : {"S01", "S02", "S03", "S04", "S05", "S06"})
        addStation(QString::fromLatin1(station), QStringLiteral("T"));
    addStore(QStringLiteral("S01"), QStringLiteral("a"), QStringLiteral("N"));
    addStore(QStringLiteral("S02"), QStringLiteral("b"), QStringLiteral("S"));
    addStore(QStringLiteral("S04"), QStringLiteral("d"), QString());
    addStore(QStringLiteral("S05"), QStringLiteral("e"), QStringLiteral("N"));
    // The trailing space makes "N " a code of its own. It matches no region in the list, so S06 is
    // never ticked through N.
    addStore(QStringLiteral("S06"), QStringLiteral("f"), QStringLiteral("N "));
    // The region list holds an empty code and X, which no store uses.
    for (const char* region : {"", "N", "S", "X"})
        addRegion(QString::fromLatin1(region));

    ASSERT_TRUE(panel().open());
    EXPECT_EQ(m_panel->regionCodes(), (QStringList{"", "N", "S", "X"}));
    EXPECT_EQ(m_panel->tickedRegions(), QStringList());
    // Ticking every row first shows that Region also unticks the rows outside the ticked regions,
    // not just ticks the rows inside them.
    click("btnTickAll");
    tickRegions(GetParam().tickedRegions);
    click("btnRegion");
    EXPECT_EQ(tickedStores(), GetParam().tickedStores);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreListRegionTest,
                         ::testing::Values(RegionCase{{}, {}}, RegionCase{{"X"}, {}}, RegionCase{{""}, {}},
                                           RegionCase{{"N"}, {"S01", "S05"}},
                                           RegionCase{{"S", "N"}, {"S01", "S02", "S05"}},
                                           RegionCase{{"S", "X"}, {"S02"}}));

struct PreselectionCase
{
    QStringList commandLine;
    QStringList tickedRegions;
    QStringList tickedStores;
};

class StoreListPreselectionTest : public StoreListPanelTest,
                                  public ::testing::WithParamInterface<PreselectionCase>
{
};

// S01 in N is ticked by default, S02 in S is not.
TEST_P(StoreListPreselectionTest, CommandLineRegionsOverrideTheDefaultTicks)
{
    addTwoStations();
    addRegion(QStringLiteral("N"));
    addRegion(QStringLiteral("S"));
    // Set before open(), since the panel applies the command-line regions while opening.
    m_installation.values().commandLine.regions = GetParam().commandLine;

    ASSERT_TRUE(panel().open());
    EXPECT_EQ(m_panel->tickedRegions(), GetParam().tickedRegions);
    EXPECT_EQ(tickedStores(), GetParam().tickedStores);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreListPreselectionTest,
                         ::testing::Values(PreselectionCase{{}, {}, {"S01"}},
                                           PreselectionCase{{"S"}, {"S"}, {"S02"}},
                                           PreselectionCase{{"X", "N"}, {"N"}, {"S01"}},
                                           PreselectionCase{{"s"}, {}, {}}, PreselectionCase{{"Z"}, {}, {}}));

TEST_F(StoreListPanelTest, RefillStartsAgainFromTheDefaultTicks)
{
    addTwoStations();
    addRegion(QStringLiteral("S"));
    m_installation.values().commandLine.regions = {QStringLiteral("S")};
    ASSERT_TRUE(panel().open());
    ASSERT_EQ(tickedStores(), QStringList{"S02"});

    // Refilling brings the row ticks back to the M_DEFAULT ones (S01), while the region ticks
    // taken from the command line stay.
    m_panel->FillStoreList();
    EXPECT_EQ(tickedStores(), QStringList{"S01"});
    EXPECT_EQ(m_panel->tickedRegions(), QStringList{"S"});
}

TEST_F(StoreListPanelTest, StationFilterStaysOnForEveryRefill)
{
    // Active values I, O, T and F. Without a filter, DataSendOut lists all four.
    addStation(QStringLiteral("S01"), QStringLiteral("I"));
    addStation(QStringLiteral("S02"), QStringLiteral("O"));
    addStation(QStringLiteral("S03"), QStringLiteral("T"));
    addStation(QStringLiteral("S04"), QStringLiteral("F"));
    ASSERT_TRUE(panel(TransferDialogKind::DataSendOut).open());
    EXPECT_EQ(m_panel->storeCount(), 4);

    m_panel->setStationFilter(SendOutStationFilter());
    // Under SendOutStationFilter the refill keeps S02 ('O') and S03 ('T') only.
    m_panel->FillStoreList();
    ASSERT_EQ(m_panel->storeCount(), 2);
    EXPECT_EQ(m_panel->storeCode(0), QStringLiteral("S02"));
    EXPECT_EQ(m_panel->storeCode(1), QStringLiteral("S03"));

    // Every station becomes 'O', then S03 becomes 'I'. The next refill, still filtered, shows S01,
    // S02 and S04, with S04 third.
    m_installation.execute(QStringLiteral("QDBStock"),
                           QStringLiteral("UPDATE POL_STATION SET P_ACTIVE = 'O'"));
    m_installation.execute(QStringLiteral("QDBStock"), QStringLiteral("UPDATE POL_STATION SET P_ACTIVE = 'I' "
                                                                      "WHERE P_STORE = 'S03'"));
    m_panel->FillStoreList();
    ASSERT_EQ(m_panel->storeCount(), 3);
    EXPECT_EQ(m_panel->storeCode(2), QStringLiteral("S04"));
}

TEST_F(StoreListPanelTest, ChangedDaysThatIsNoNumberIsShownAndLeavesTheListEmpty)
{
    addTwoStations();
    addRegion(QStringLiteral("N"));
    setChangedDays(QStringLiteral("x3"));

    // Open fails on the bad CHANGED_DAYS, shows one error message, and leaves no rows, no regions
    // and no selection, even though stations and a region exist.
    EXPECT_FALSE(panel().open());
    EXPECT_EQ(m_installation.messages().texts(), QStringList{"'x3' is not a valid integer value"});
    EXPECT_EQ(m_installation.messages().shown().first().icon, MessageIcon::Error);
    EXPECT_EQ(m_panel->storeCount(), 0);
    EXPECT_EQ(m_panel->regionCodes(), QStringList());
    EXPECT_EQ(m_panel->selectedRow(), -1);
}

struct DialogCase
{
    TransferDialogKind kind;
    // Subfolder of the polling folder for this kind: Out or In.
    const char* direction;
    // Folder beside Files that the right panel shows.
    const char* rightFolder;
    const char* rightCaption;
    const char* moveRight;
    // Expected column count: 9 for DataSendOut, which has the Copy App column, and 8 for the other
    // kinds.
    int columns;
};

class StoreListDialogTest : public StoreListPanelTest, public ::testing::WithParamInterface<DialogCase>
{
};

TEST_P(StoreListDialogTest, PanelsShowTheSelectedStationsFoldersOfTheDialog)
{
    const DialogCase& c = GetParam();
    addTwoStations();
    const QString base = m_installation.pollingFolder() + QLatin1Char('/') + QLatin1String(c.direction);
    // Only S01 gets a file in the right folder, so the right list empties once the selection moves
    // to S02.
    writeFile(base + QStringLiteral("/S01/Files"), QStringLiteral("one.#CG"), "1");
    writeFile(base + QStringLiteral("/S01/") + QLatin1String(c.rightFolder), QStringLiteral("done.#CG"), "d");
    writeFile(base + QStringLiteral("/S02/Files"), QStringLiteral("two.#CG"), "2");

    ASSERT_TRUE(panel(c.kind).open());
    EXPECT_EQ(list()->columnCount(), c.columns);
    EXPECT_EQ(child<QLabel>("lblFiles")->text(), QStringLiteral("F I L E S"));
    EXPECT_EQ(child<QLabel>("lblDone")->text(), QLatin1String(c.rightCaption));
    EXPECT_EQ(child<QPushButton>("btnMoveAllRight")->text(), QLatin1String(c.moveRight));
    EXPECT_EQ(child<QPushButton>("btnMoveAllLeft")->text(), QStringLiteral("Move All To Files"));

    EXPECT_EQ(m_panel->leftFolder(), base + QStringLiteral("/S01/Files"));
    EXPECT_EQ(m_panel->rightFolder(), base + QStringLiteral("/S01/") + QLatin1String(c.rightFolder));
    EXPECT_EQ(m_panel->leftFiles(), QStringList{"one.#CG"});
    EXPECT_EQ(m_panel->rightFiles(), QStringList{"done.#CG"});

    // The arrow key moves the selection, and the panels follow it (the detail area is still hidden).
    ASSERT_FALSE(m_panel->detailsShown());
    list()->setFocus();
    // For the In kinds S02's Updated folder was never made, yet the right list is still empty.
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(m_panel->selectedRow(), 1);
    EXPECT_EQ(m_panel->leftFolder(), base + QStringLiteral("/S02/Files"));
    EXPECT_EQ(m_panel->leftFiles(), QStringList{"two.#CG"});
    EXPECT_EQ(m_panel->rightFiles(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, StoreListDialogTest,
    ::testing::Values(
        DialogCase{TransferDialogKind::DataSendOut, "Out", "Sent", "S E N T", "Move All To Sent", 9},
        DialogCase{TransferDialogKind::DataSendIn, "In", "Updated", "U P D A T E", "Move All To Update", 8},
        DialogCase{TransferDialogKind::Upload, "Out", "Sent", "S E N T", "Move All To Sent", 8},
        DialogCase{TransferDialogKind::Download, "In", "Updated", "U P D A T E", "Move All To Update", 8}));

TEST_F(StoreListPanelTest, DetailsButtonShowsAndHidesTheFilePanels)
{
    addTwoStations();
    ASSERT_TRUE(panel().open());
    QWidget* details = child<QWidget>("PanelDetail");
    EXPECT_FALSE(details->isVisible());
    // Hidden details leave the list at WideListWidth. Showing them narrows it to NarrowListWidth,
    // and hiding them restores it.
    EXPECT_EQ(list()->width(), StoreListPanel::WideListWidth);

    click("btnDetails");
    EXPECT_TRUE(details->isVisible());
    EXPECT_EQ(list()->width(), StoreListPanel::NarrowListWidth);

    click("btnDetails");
    EXPECT_FALSE(details->isVisible());
    EXPECT_EQ(list()->width(), StoreListPanel::WideListWidth);
}

TEST_F(StoreListPanelTest, MoveAllToSentReplacesFilesOfTheSameName)
{
    addTwoStations();
    writeFile(outFolder("S01", "Files"), QStringLiteral("a.#CG"), "a");
    writeFile(outFolder("S01", "Files"), QStringLiteral("b.#CG"), "new b");
    writeFile(outFolder("S01", "Sent"), QStringLiteral("b.#CG"), "old b");
    writeFile(outFolder("S02", "Files"), QStringLiteral("other.#CG"), "o");
    ASSERT_TRUE(panel().open());
    click("btnDetails");

    // Moves all of S01's Files into Sent. Sent's old b.#CG is replaced by "new b", and S02's Files
    // stays as it was.
    click("btnMoveAllRight");
    EXPECT_EQ(m_panel->leftFiles(), QStringList());
    EXPECT_EQ(m_panel->rightFiles(), (QStringList{"a.#CG", "b.#CG"}));
    EXPECT_EQ(readFile(outFolder("S01", "Sent"), QStringLiteral("b.#CG")), QByteArray("new b"));
    EXPECT_EQ(FolderFileNames(outFolder("S02", "Files")), QStringList{"other.#CG"});

    // Nothing to move: nothing changes.
    click("btnMoveAllRight");
    EXPECT_EQ(m_panel->rightFiles(), (QStringList{"a.#CG", "b.#CG"}));

    // A stale a.#CG is written into Files behind the panel's back. ShowStoreFiles reloads the
    // lists, and moving all left then replaces the stale file with Sent's "a".
    writeFile(outFolder("S01", "Files"), QStringLiteral("a.#CG"), "stale a");
    m_panel->ShowStoreFiles();
    click("btnMoveAllLeft");
    EXPECT_EQ(m_panel->leftFiles(), (QStringList{"a.#CG", "b.#CG"}));
    EXPECT_EQ(m_panel->rightFiles(), QStringList());
    EXPECT_EQ(readFile(outFolder("S01", "Files"), QStringLiteral("a.#CG")), QByteArray("a"));
    // Replacing same-named files in either direction shows no message.
    EXPECT_TRUE(m_installation.messages().shown().isEmpty());
}

TEST_F(StoreListPanelTest, MoveThatFailsLeavesTheFileAndSaysNothing)
{
    addTwoStations();
    writeFile(outFolder("S01", "Files"), QStringLiteral("a.#CG"), "a");
    // With Sent removed the move cannot succeed, so the file must stay in Files and both lists
    // stay as they were.
    ASSERT_TRUE(QDir(outFolder("S01", "Sent")).removeRecursively());
    ASSERT_TRUE(panel().open());

    click("btnMoveAllRight");
    EXPECT_EQ(m_panel->leftFiles(), QStringList{"a.#CG"});
    EXPECT_EQ(m_panel->rightFiles(), QStringList());
    EXPECT_TRUE(m_installation.messages().shown().isEmpty());
}

TEST_F(StoreListPanelTest, DropMovesTheFileSelectedInTheOtherPanel)
{
    addTwoStations();
    writeFile(outFolder("S01", "Files"), QStringLiteral("a.#CG"), "new a");
    writeFile(outFolder("S01", "Files"), QStringLiteral("b.#CG"), "b");
    writeFile(outFolder("S01", "Sent"), QStringLiteral("a.#CG"), "old a");
    ASSERT_TRUE(panel().open());
    click("btnDetails");

    select(left(), QStringLiteral("a.#CG"));
    // The selected a.#CG moves to Sent and replaces "old a" with "new a". b.#CG, which was not
    // selected, stays.
    EXPECT_TRUE(drop(left(), right()));
    EXPECT_EQ(m_panel->leftFiles(), QStringList{"b.#CG"});
    EXPECT_EQ(m_panel->rightFiles(), QStringList{"a.#CG"});
    EXPECT_EQ(readFile(outFolder("S01", "Sent"), QStringLiteral("a.#CG")), QByteArray("new a"));

    select(right(), QStringLiteral("a.#CG"));
    EXPECT_TRUE(drop(right(), left()));
    EXPECT_EQ(m_panel->leftFiles(), (QStringList{"a.#CG", "b.#CG"}));
    EXPECT_EQ(m_panel->rightFiles(), QStringList());
}

TEST_F(StoreListPanelTest, DropMovesNothingWithoutASelectionOrFromAnotherPanel)
{
    addTwoStations();
    writeFile(outFolder("S01", "Files"), QStringLiteral("a.#CG"), "a");
    writeFile(outFolder("S01", "Sent"), QStringLiteral("s.#CG"), "s");
    ASSERT_TRUE(panel().open());
    click("btnDetails");

    left()->clearSelection();
    // The drop is still accepted without a selection, but no file moves.
    EXPECT_TRUE(drop(left(), right()));
    EXPECT_EQ(FolderFileNames(outFolder("S01", "Files")), QStringList{"a.#CG"});

    // A panel takes drops only from its partner: not from itself, not from another dialog's panel.
    select(right(), QStringLiteral("s.#CG"));
    EXPECT_FALSE(drop(right(), right()));
    select(left(), QStringLiteral("a.#CG"));
    // A StoreFilePanel that belongs to no StoreListPanel.
    StoreFilePanel stranger;
    EXPECT_FALSE(drop(&stranger, right()));
    EXPECT_EQ(FolderFileNames(outFolder("S01", "Files")), QStringList{"a.#CG"});
    EXPECT_EQ(FolderFileNames(outFolder("S01", "Sent")), QStringList{"s.#CG"});
}

TEST_F(StoreListPanelTest, RunsReadTicksRowByRowAndSelectTheRowTheyWorkOn)
{
    addTwoStations();
    writeFile(outFolder("S02", "Files"), QStringLiteral("two.#CG"), "2");
    ASSERT_TRUE(panel().open());
    // Works through the StoreRows interface, ticking and selecting row by row.
    StoreRows& rows = *m_panel;
    ASSERT_EQ(rows.storeCount(), 2);

    QStringList handled;
    for (int row = 0; row < rows.storeCount(); ++row) {
        if (row == 0)
            click("btnTickAll"); // a tick set while the run goes on counts for the rows still to come
        if (!rows.isTicked(row))
            continue;
        rows.selectStore(row);
        handled << rows.storeCode(row) + QLatin1Char(':') + m_panel->leftFiles().join(QLatin1Char(','));
    }
    // S01 has no files, so its entry ends at the colon. selectStore moved the file panels to each
    // row, leaving row 1 selected.
    EXPECT_EQ(handled, (QStringList{"S01:", "S02:two.#CG"}));
    EXPECT_EQ(m_panel->selectedRow(), 1);
}

TEST_F(StoreListPanelTest, StationCodeLeadingOutsideThePollingFolderGetsNoFolders)
{
    // A station code that climbs two folders up from <polling>/Out.
    addStation(QStringLiteral("../.."), QStringLiteral("T"));
    // Unchecked, the left panel would list <polling>/Out/../../Files, the start folder's Files.
    writeFile(m_installation.filePath(QStringLiteral("Files")), QStringLiteral("x"), "x");
    ASSERT_TRUE(panel().open());
    ASSERT_EQ(m_panel->selectedRow(), 0);
    // The panel gives no folder and no files for such a code instead of listing the folder it
    // points at.
    EXPECT_EQ(m_panel->leftFolder(), QString());
    EXPECT_EQ(m_panel->leftFiles(), QStringList());
}

TEST_F(StoreListPanelTest, DialogButtonsGoAroundThePanelsButtons)
{
    addTwoStations();
    // open() is not called, since only the button row is checked.
    panel();
    auto* start = new QPushButton(QStringLiteral("Start"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    auto* log = new QPushButton(QStringLiteral("Log"));
    // The first list goes before the panel's own buttons and the second after them, ahead of
    // "...". The panel becomes the buttons' parent.
    m_panel->addDialogButtons({start, cancel}, {log});

    QStringList order;
    for (int at = 0; at < m_panel->buttonRow()->count(); ++at) {
        if (auto* button = qobject_cast<QPushButton*>(m_panel->buttonRow()->itemAt(at)->widget()))
            order << button->text();
    }
    EXPECT_EQ(order, (QStringList{"Start", "Cancel", "Tick All", "Un-tick", "Region", "Log", "..."}));
    EXPECT_EQ(start->parentWidget(), m_panel.get());
}

} // namespace
