/*
 * Drives the store options dialog through its buttons against seeded station data, then checks
 * both the list it shows and the rows left in the data store. The fixture seeds three stores, two
 * stations, and jobs and added stores for them. Each test opens a dlgStoreOptions over that data,
 * presses buttons by object name, and reads back stations, jobs, added stores and shown messages
 * from StationTestData. Modal child dialogs (store selection, properties) are answered by
 * ModalScript steps queued before the button that opens them, and script.finished() confirms that
 * every queued step ran. Parameterised suites cover the confirmation keys in the configuration
 * file and the message given when no station is selected.
 */
#include "registry/dlgSelectStore.h"
#include "registry/dlgStoreOptions.h"
#include "registry/dlgStoreProperties.h"

#include "ModalScript.h"
#include "StationTestData.h"

#include <QComboBox>
#include <QPushButton>
#include <QHeaderView>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// Converts a UTF-8 literal to QString, so every expected value and widget name below is built the
// same way.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// A stored station status of twenty '0' characters; a station made by New is compared against "T|"
// followed by this.
const QString TwentyZeros(20, QLatin1Char('0'));

class StoreOptionsTest : public ::testing::Test
{
protected:
    // Seeds S01 with REGION and QUOTAT jobs, a raw SELPRC row and added stores S07 and S09. S02
    // gets direction O, a STOCKX job and added store S05. S03 is a store with no station, so it is
    // the store the New test expects the picker to offer.
    void SetUp() override
    {
        m_data.addStore(s("S01"), s("First store"));
        m_data.addStore(s("S02"), s("Second store"));
        m_data.addStore(s("S03"), s("Third store"));
        m_data.addStation(s("S01"));
        m_data.addStation(s("S02"), s("O"));
        m_data.addJob(s("S01"), s("REGION"), s("A"));
        m_data.addJob(s("S01"), s("QUOTAT"), s("C"));
        m_data.addRawJob(s("S01"), s("SELPRC"), s("DAT"), s("NORM,EM,DEAL"), 0,
                         s("Selected Price Level - Store"), s("-"));
        m_data.addAddedStore(s("S01"), s("S07"));
        m_data.addAddedStore(s("S01"), s("S09"));
        m_data.addJob(s("S02"), s("STOCKX"), s("C"));
        m_data.addAddedStore(s("S02"), s("S05"));
    }

    // Builds a fresh dialog over the seeded context; tests call it after stocking their extra
    // data, because the dialog reads its list and CHANGED_DAYS when it is constructed.
    std::unique_ptr<dlgStoreOptions> open() { return std::make_unique<dlgStoreOptions>(m_data.context()); }

    // ASSERT_NE inside this void helper only returns from the helper, so a missing button marks
    // the test failed and skips the click without stopping the calling test.
    static void press(QWidget* window, const char* button)
    {
        auto* found = window->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(found, nullptr) << button;
        found->click();
    }

    // Flattens each top-level row of ListViewStore into its column texts joined by '|', for
    // example "S02|Second store||||Out|Warning" for a station with no dates, so whole rows compare
    // as one string.
    static QStringList listRows(dlgStoreOptions& dialog)
    {
        auto* list = dialog.findChild<QTreeWidget*>(s("ListViewStore"));
        QStringList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int column = 0; column < list->columnCount(); ++column)
                cells << list->topLevelItem(i)->text(column);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    // Texts of the message boxes the test data recorded; an empty list means the dialog showed
    // nothing.
    QStringList shownTexts() { return m_data.messages().texts(); }

    // Backs the dialog's context, database and configuration file, and records shown messages;
    // each test gets its own instance through the fixture.
    StationTestData m_data;
};

// S01's job rows as the test data reports them, sorted by job code, with '|' between the stored
// columns and the mode letter last; REGION and QUOTAT come back with catalog values filled in,
// while SELPRC keeps its raw list.
const QStringList S01Jobs = {s("QUOTAT|STK|STK_MLEDGER|11|Quotation Journal|C"),
                             s("REGION|SYS|MAS_REGION|1|Region Maintenance|A"),
                             s("SELPRC|DAT|NORM,EM,DEAL|0|Selected Price Level - Store|-")};

} // namespace

TEST_F(StoreOptionsTest, listShowsEveryStationWithItsStoreDatesDirectionAndWarning)
{
    // ISO dates in the table are shown day first, so '2014-03-01' appears as 01/03/2014 under Last
    // connect.
    m_data.stock(s("UPDATE POL_STATION SET P_CONNECT = '2014-03-01', P_PROCESS_OUT = '2014-03-03', "
                   "P_PROCESS_IN = '2014-03-02' WHERE P_STORE = 'S01'"));
    // The fourth argument lands under Last data out, as the expected 05/03/2014 on S04's row
    // shows.
    m_data.addStation(s("S04"), s("F"), TwentyZeros, s("2014-03-05"));
    m_data.addStation(s("X99"), s("I"));
    m_data.addStation(s("X98"), s("?"));

    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), s("[Tarnwick] - [Store Options]"));
    EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
    auto* list = dialog->findChild<QTreeWidget*>(s("ListViewStore"));
    QStringList headers;
    for (int column = 0; column < list->columnCount(); ++column)
        headers << list->headerItem()->text(column);
    EXPECT_EQ(headers, QStringList({s("Store"), s("Description"), s("Last connect"), s("Last data out"),
                                    s("Last data in"), s("Active"), s("Warning")}));
    // A send-out of today is already "Warning" with the default of 0 days.
    EXPECT_EQ(listRows(*dialog),
              QStringList({s("S01|First store|01/03/2014|03/03/2014|02/03/2014|Out In|Warning"),
                           s("S02|Second store||||Out|Warning"), s("S04|Error#||05/03/2014||None|Warning"),
                           s("X98|Error#||||None|Warning"), s("X99|Error#||||In|Warning")}));
    // Unknown stores and odd direction letters are reported only in the list, never as message
    // boxes.
    EXPECT_TRUE(shownTexts().isEmpty());
}

// CHANGED_DAYS " 3 " is trimmed to 3, so S01's send-out on 2014-03-03 is marked Done instead of
// the Warning it gets with the default; lowering the key to 1 afterwards changes nothing after a
// refresh.
TEST_F(StoreOptionsTest, changedDaysAreReadTrimmedWhenTheDialogOpens)
{
    m_data.stock(s("UPDATE POL_STATION SET P_PROCESS_OUT = '2014-03-03' WHERE P_STORE = 'S01'"));
    m_data.ini().writeString(s("GENERAL"), s("CHANGED_DAYS"), s(" 3 "));
    auto dialog = open();
    EXPECT_TRUE(listRows(*dialog).first().endsWith(s("|Done")));

    m_data.ini().writeString(s("GENERAL"), s("CHANGED_DAYS"), s("1"));
    dialog->RefreshList(); // read once, when the dialog was made
    EXPECT_TRUE(listRows(*dialog).first().endsWith(s("|Done")));
}

// A CHANGED_DAYS that is not a number gives exactly one error message during construction and no
// rows at all, not even for the two seeded stations.
TEST_F(StoreOptionsTest, changedDaysThatAreNoNumberShowTheErrorAndLeaveTheListEmpty)
{
    m_data.ini().writeString(s("GENERAL"), s("CHANGED_DAYS"), s("two"));
    auto dialog = open();
    EXPECT_EQ(m_data.messages().shown().size(), 1);
    EXPECT_EQ(m_data.messages().shown().at(0).icon, MessageIcon::Error);
    EXPECT_TRUE(listRows(*dialog).isEmpty());
}

TEST_F(StoreOptionsTest, newMakesAStationOfTheChosenStoreAndOpensItsProperties)
{
    m_data.addJob(s("S03"), s("REGION"), s("A")); // left over from an earlier station S03
    auto dialog = open();

    // Steps are queued in the order the modal dialogs are expected to open: first the store
    // picker, then the properties of the new station.
    ModalScript script;
    script.then<dlgSelectStore>([](dlgSelectStore& select) {
        auto* list = select.findChild<QTreeWidget*>(s("ListViewStore"));
        // S03 is the one store without a station, so it is the single row offered.
        ASSERT_EQ(list->topLevelItemCount(), 1);
        list->topLevelItem(0)->setSelected(true);
        press(&select, "btnOK");
    });
    script.then<dlgStoreProperties>([this](dlgStoreProperties& properties) {
        EXPECT_EQ(m_data.station(s("S03")), s("T|") + TwentyZeros);
        EXPECT_TRUE(m_data.jobs(s("S03")).isEmpty());
        properties.findChild<QComboBox*>(s("cbProcessingRules"))->setCurrentIndex(2);
        press(&properties, "btnOK");
    });
    press(dialog.get(), "btnNew");

    EXPECT_TRUE(script.finished());
    EXPECT_EQ(m_data.station(s("S03")), s("I|00") + QString(18, QLatin1Char('0')));
    EXPECT_EQ(dialog->selectedStation(), s("S03"));
    EXPECT_EQ(listRows(*dialog).last(), s("S03|Third store||||In|Warning"));
    EXPECT_TRUE(shownTexts().isEmpty());
}

// Cancelling the store picker ends New: no properties step is queued, and the station codes stay
// S01 and S02.
TEST_F(StoreOptionsTest, newWithoutAChosenStoreDoesNothing)
{
    auto dialog = open();
    ModalScript script;
    script.then<dlgSelectStore>([](dlgSelectStore& select) { press(&select, "btnCancel"); });
    press(dialog.get(), "btnNew");
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(m_data.stationCodes(), QStringList({s("S01"), s("S02")}));
}

// Remove deletes S01's station row and its jobs but leaves its added-store rows, and the list is
// left with S02 alone.
TEST_F(StoreOptionsTest, removeTakesTheStationAndItsJobsButLeavesItsAddedStores)
{
    auto dialog = open();
    dialog->selectStation(s("S01"));
    press(dialog.get(), "btnRemove");
    EXPECT_EQ(m_data.stationCodes(), QStringList({s("S02")}));
    EXPECT_TRUE(m_data.jobs(s("S01")).isEmpty());
    EXPECT_EQ(m_data.addedStores(s("S01")), QStringList({s("S07"), s("S09")}));
    EXPECT_EQ(listRows(*dialog), QStringList({s("S02|Second store||||Out|Warning")}));

    // A new station of the same code starts without jobs, with the old added stores.
    m_data.addStore(s("S07"), s("Seventh"));
    ModalScript script;
    script.then<dlgSelectStore>([](dlgSelectStore& select) {
        auto* list = select.findChild<QTreeWidget*>(s("ListViewStore"));
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            list->topLevelItem(i)->setSelected(list->topLevelItem(i)->text(0) == s("S01"));
        press(&select, "btnOK");
    });
    script.then<dlgStoreProperties>([](dlgStoreProperties& properties) { press(&properties, "btnCancel"); });
    press(dialog.get(), "btnNew");
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(m_data.station(s("S01")), s("T|") + TwentyZeros);
    EXPECT_TRUE(m_data.jobs(s("S01")).isEmpty());
    EXPECT_EQ(m_data.addedStores(s("S01")), QStringList({s("S07"), s("S09")}));
}

// Copy on S01 then Paste on S02 replaces S02's jobs and added stores with S01's. S02's own station
// row (direction O, twenty zeros) is left as it was, and the source S01 is left intact.
TEST_F(StoreOptionsTest, pasteGivesTheTargetTheCopiedJobsAndAddedStoresButKeepsItsRow)
{
    auto dialog = open();
    dialog->selectStation(s("S01"));
    press(dialog.get(), "btnCopy");
    dialog->selectStation(s("S02"));
    press(dialog.get(), "btnPaste");

    EXPECT_EQ(m_data.jobs(s("S02")), S01Jobs);
    EXPECT_EQ(m_data.addedStores(s("S02")), QStringList({s("S07"), s("S09")}));
    EXPECT_EQ(m_data.station(s("S02")), s("O|") + TwentyZeros);
    EXPECT_EQ(m_data.jobs(s("S01")), S01Jobs);
    EXPECT_TRUE(shownTexts().isEmpty());
}

// Pasting onto the copied station itself leaves its jobs and added stores exactly as they were,
// order included.
TEST_F(StoreOptionsTest, pasteOntoTheCopiedStationChangesNothing)
{
    auto dialog = open();
    dialog->selectStation(s("S01"));
    press(dialog.get(), "btnCopy");
    press(dialog.get(), "btnPaste");
    EXPECT_EQ(m_data.jobs(s("S01")), S01Jobs);
    EXPECT_EQ(m_data.addedStores(s("S01")), QStringList({s("S07"), s("S09")}));
}

// Without an earlier Copy, Paste neither asks (although CONFIRM_PASTE is Y) nor touches S02's job
// or added store.
TEST_F(StoreOptionsTest, pasteBeforeAnyCopyLeavesTheTargetAlone)
{
    m_data.ini().writeString(s("CONFIRMATION"), s("CONFIRM_PASTE"), s("Y"));
    auto dialog = open();
    dialog->selectStation(s("S02"));
    press(dialog.get(), "btnPaste");
    EXPECT_EQ(m_data.jobLetters(s("S02")), QStringList({s("STOCKX=C")}));
    EXPECT_EQ(m_data.addedStores(s("S02")), QStringList({s("S05")}));
    EXPECT_TRUE(shownTexts().isEmpty());
}

// A copy of a station with no jobs and no added stores still counts: pasting it deletes S02's
// STOCKX job and its S05 added store and inserts nothing.
TEST_F(StoreOptionsTest, copyOfAStationWithNothingStillEmptiesThePasteTarget)
{
    m_data.addStation(s("S03"));
    auto dialog = open();
    dialog->selectStation(s("S03"));
    press(dialog.get(), "btnCopy");
    dialog->selectStation(s("S02"));
    press(dialog.get(), "btnPaste");
    EXPECT_TRUE(m_data.jobs(s("S02")).isEmpty());
    EXPECT_TRUE(m_data.addedStores(s("S02")).isEmpty());
}

// One case per button and configuration value: the answer fed to the next message box, the
// question expected, and whether the action takes effect.
struct ConfirmationCase
{
    const char* button;
    const char* key;
    const char* value; // nullptr: the key is missing
    MessageAnswer answer;
    const char* question; // nullptr: nothing is asked
    // True when the action is expected to have happened once the answer is given.
    bool done;
};

class StoreOptionsConfirmationTest : public StoreOptionsTest,
                                     public ::testing::WithParamInterface<ConfirmationCase>
{
};

TEST_P(StoreOptionsConfirmationTest, asksOnlyWhenTheKeyIsYes)
{
    const ConfirmationCase& c = GetParam();
    // A null value leaves the key unwritten, which tests the missing-key case.
    if (c.value)
        m_data.ini().writeString(s("CONFIRMATION"), s(c.key), s(c.value));
    auto dialog = open();
    const bool paste = s(c.button) == s("btnPaste");
    if (paste) {
        dialog->selectStation(s("S01"));
        press(dialog.get(), "btnCopy");
    }
    dialog->selectStation(s("S02"));
    // The answer is set before pressing so that a question, if one is asked, is answered at once;
    // when nothing is asked the answer goes unused.
    m_data.messages().setNextAnswer(c.answer);
    press(dialog.get(), c.button);

    if (c.question) {
        ASSERT_EQ(m_data.messages().shown().size(), 1);
        EXPECT_EQ(m_data.messages().shown().at(0).text, s(c.question));
        EXPECT_EQ(m_data.messages().shown().at(0).buttons, MessageButtons::YesNo);
    } else {
        EXPECT_TRUE(shownTexts().isEmpty());
    }
    const QString button = s(c.button);
    if (button == s("btnRemove")) {
        EXPECT_EQ(m_data.station(s("S02")) == s("<none>"), c.done);
    } else if (paste) {
        EXPECT_EQ(m_data.jobs(s("S02")) == S01Jobs, c.done);
    } else {
        // A copy shows when it is pasted.
        dialog->selectStation(s("S01"));
        press(dialog.get(), "btnPaste");
        // A declined copy leaves nothing to paste, so S01 keeps its REGION and QUOTAT letters; an
        // accepted copy makes S01 hold only STOCKX=C.
        EXPECT_EQ(m_data.jobLetters(s("S01")) == QStringList({s("STOCKX=C")}), c.done);
    }
}

// The cases show that "Y" and "y" both mean ask, while "Yes", "N" and a missing key skip the
// question and act at once.
INSTANTIATE_TEST_SUITE_P(
    Keys, StoreOptionsConfirmationTest,
    ::testing::Values(ConfirmationCase{"btnCopy", "CONFIRM_COPY", "Y", MessageAnswer::No,
                                       "Are You Sure To Copy Station Properties ?", false},
                      ConfirmationCase{"btnCopy", "CONFIRM_COPY", "y", MessageAnswer::Yes,
                                       "Are You Sure To Copy Station Properties ?", true},
                      ConfirmationCase{"btnCopy", "CONFIRM_COPY", nullptr, MessageAnswer::No, nullptr, true},
                      ConfirmationCase{"btnPaste", "CONFIRM_PASTE", "y", MessageAnswer::No,
                                       "Are You Sure Paste To Station Properties ?", false},
                      ConfirmationCase{"btnPaste", "CONFIRM_PASTE", "Y", MessageAnswer::Yes,
                                       "Are You Sure Paste To Station Properties ?", true},
                      ConfirmationCase{"btnPaste", "CONFIRM_PASTE", "Yes", MessageAnswer::No, nullptr, true},
                      ConfirmationCase{"btnRemove", "CONFIRM_REMOVE", "Y", MessageAnswer::No,
                                       "Are You Sure To Remove Station ?", false},
                      ConfirmationCase{"btnRemove", "CONFIRM_REMOVE", "Y", MessageAnswer::Yes,
                                       "Are You Sure To Remove Station ?", true},
                      ConfirmationCase{"btnRemove", "CONFIRM_REMOVE", "N", MessageAnswer::No, nullptr,
                                       true}));

// Each case pairs a button with the icon its no-selection message carries.
struct NoSelectionCase
{
    const char* button;
    MessageIcon icon;
};

class StoreOptionsNoSelectionTest : public StoreOptionsTest,
                                    public ::testing::WithParamInterface<NoSelectionCase>
{
};

// With no station selected, each of the four buttons shows the same OK message (Copy with an error
// icon, the others with an information icon), and the stations stay unchanged.
TEST_P(StoreOptionsNoSelectionTest, saysThatNoStationIsSelected)
{
    auto dialog = open();
    ModalScript script; // no dialog may open
    press(dialog.get(), GetParam().button);
    ASSERT_EQ(m_data.messages().shown().size(), 1);
    EXPECT_EQ(m_data.messages().shown().at(0).text, s("Please Specify Store At Station List!"));
    EXPECT_EQ(m_data.messages().shown().at(0).icon, GetParam().icon);
    EXPECT_EQ(m_data.messages().shown().at(0).buttons, MessageButtons::Ok);
    EXPECT_EQ(m_data.stationCodes(), QStringList({s("S01"), s("S02")}));
}

INSTANTIATE_TEST_SUITE_P(Buttons, StoreOptionsNoSelectionTest,
                         ::testing::Values(NoSelectionCase{"btnCopy", MessageIcon::Error},
                                           NoSelectionCase{"btnPaste", MessageIcon::Information},
                                           NoSelectionCase{"btnRemove", MessageIcon::Information},
                                           NoSelectionCase{"btnProperties", MessageIcon::Information}));

// A locked delete of S02's job rows stops Paste at its first step: one error naming the lock is
// shown, and both S02's STOCKX job and its S05 added store remain.
TEST_F(StoreOptionsTest, failedJobDeleteEndsPasteBeforeAnythingChanges)
{
    m_data.lockDeletes(s("POL_STATION_JOB"), s("S02"));
    auto dialog = open();
    dialog->selectStation(s("S01"));
    press(dialog.get(), "btnCopy");
    dialog->selectStation(s("S02"));
    press(dialog.get(), "btnPaste");

    ASSERT_EQ(m_data.messages().shown().size(), 1);
    EXPECT_EQ(m_data.messages().shown().at(0).icon, MessageIcon::Error);
    EXPECT_TRUE(m_data.messages().shown().at(0).text.contains(s("POL_STATION_JOB is locked")));
    EXPECT_EQ(m_data.jobLetters(s("S02")), QStringList({s("STOCKX=C")}));
    EXPECT_EQ(m_data.addedStores(s("S02")), QStringList({s("S05")}));
}

// With the added-store delete locked instead, S02 already holds S01's jobs when the error appears,
// while S05 remains; the jobs are replaced first, and that replacement is not undone.
TEST_F(StoreOptionsTest, failedAddedStoreDeleteEndsPasteAfterTheJobs)
{
    m_data.lockDeletes(s("POL_STATION_ADD"), s("S02"));
    auto dialog = open();
    dialog->selectStation(s("S01"));
    press(dialog.get(), "btnCopy");
    dialog->selectStation(s("S02"));
    press(dialog.get(), "btnPaste");

    ASSERT_EQ(m_data.messages().shown().size(), 1);
    EXPECT_TRUE(m_data.messages().shown().at(0).text.contains(s("POL_STATION_ADD is locked")));
    EXPECT_EQ(m_data.jobs(s("S02")), S01Jobs);
    EXPECT_EQ(m_data.addedStores(s("S02")), QStringList({s("S05")}));
}

// Remove stops when the job delete fails: one error is shown, and both the S02 station and its
// STOCKX job remain.
TEST_F(StoreOptionsTest, failedJobDeleteKeepsARemovedStation)
{
    m_data.lockDeletes(s("POL_STATION_JOB"), s("S02"));
    auto dialog = open();
    dialog->selectStation(s("S02"));
    press(dialog.get(), "btnRemove");
    ASSERT_EQ(m_data.messages().shown().size(), 1);
    EXPECT_EQ(m_data.messages().shown().at(0).icon, MessageIcon::Error);
    EXPECT_EQ(m_data.stationCodes(), QStringList({s("S01"), s("S02")}));
    EXPECT_EQ(m_data.jobLetters(s("S02")), QStringList({s("STOCKX=C")}));
}

// New deletes leftover jobs of the chosen store before creating its station; with that delete
// locked, no properties step is queued and no S03 station appears.
TEST_F(StoreOptionsTest, failedJobDeleteMakesNoNewStation)
{
    m_data.addJob(s("S03"), s("REGION"), s("A"));
    m_data.lockDeletes(s("POL_STATION_JOB"), s("S03"));
    auto dialog = open();
    ModalScript script;
    script.then<dlgSelectStore>([](dlgSelectStore& select) {
        select.findChild<QTreeWidget*>(s("ListViewStore"))->topLevelItem(0)->setSelected(true);
        press(&select, "btnOK");
    });
    press(dialog.get(), "btnNew");
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(m_data.messages().shown().size(), 1);
    EXPECT_TRUE(m_data.messages().shown().at(0).text.contains(s("POL_STATION_JOB is locked")));
    EXPECT_EQ(m_data.stationCodes(), QStringList({s("S01"), s("S02")}));
}

// Properties on S02 opens with S02 in its title. Choosing processing rule index 3 and OK refreshes
// the list, so S02 shows None and stays selected.
TEST_F(StoreOptionsTest, propertiesOpensTheSelectedStationAndItsOkRefreshesTheList)
{
    auto dialog = open();
    dialog->selectStation(s("S02"));
    ModalScript script;
    script.then<dlgStoreProperties>([](dlgStoreProperties& properties) {
        EXPECT_EQ(properties.windowTitle(), s("[Tarnwick] - [Store Properties][S02]"));
        properties.findChild<QComboBox*>(s("cbProcessingRules"))->setCurrentIndex(3);
        press(&properties, "btnOK");
    });
    press(dialog.get(), "btnProperties");
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(listRows(*dialog).at(1), s("S02|Second store||||None|Warning"));
    EXPECT_EQ(dialog->selectedStation(), s("S02"));
}

// Every column but the last is as wide as its widest text, a long description included; the last
// takes the rest of the list.
TEST_F(StoreOptionsTest, columnsHoldTheirWholeText)
{
    m_data.addStore(s("S07"), s("Northern Regional Distribution Centre and Warehouse"));
    m_data.addStation(s("S07"));
    auto dialog = open();
    // Shown so that the header has laid out its sections before widths are compared.
    dialog->show();
    auto* list = dialog->findChild<QTreeWidget*>(s("ListViewStore"));
    // QTreeView declares its sizeHintForColumn override protected, so the call goes through the
    // public QAbstractItemView declaration and still dispatches to the tree's override.
    auto* view = static_cast<QAbstractItemView*>(list);
    for (int column = 0; column + 1 < list->columnCount(); ++column)
        EXPECT_GE(list->columnWidth(column), view->sizeHintForColumn(column)) << column;
    EXPECT_TRUE(list->header()->stretchLastSection());
}
