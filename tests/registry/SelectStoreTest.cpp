/*
 * Tests the store-picking dialog against a seeded test installation. The list should offer only
 * stores that are not already stations, sorted by code; OK should return the selected code, while
 * Cancel and the close picture return an empty string. The fixture seeds three stores out of order
 * and two stations, one of which has no store row. Helpers read and set the tree widget rows
 * through its object name. The modal runs go through ModalScript, whose callback gets the shown
 * dialog and must press a button so that selectStore() can return.
 */
#include "registry/dlgSelectStore.h"

#include "ModalScript.h"
#include "StationTestData.h"

#include <QPushButton>
#include <QToolButton>
#include <QHeaderView>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// Converts a UTF-8 literal to QString; every text handed to the code under test goes through it.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

class SelectStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The stores go in as S03, S01, S02, so getting S01 before S03 in the first test shows
        // that the dialog sorts by code rather than keeping insertion order.
        m_data.addStore(s("S03"), s("Third store"), s("Troisieme"));
        m_data.addStore(s("S01"), s("First store"), s("Premier"));
        m_data.addStore(s("S02"), s("Second store"), s("Deuxieme"));
        // S02 becomes a station, so the dialog is expected to leave it out of the list.
        m_data.addStation(s("S02"));
        m_data.addStation(s("S09")); // a station without a store
    }

    // Gives one "code|description|other description" string per top-level row, in displayed order,
    // so a whole list can be compared at once.
    static QStringList rows(dlgSelectStore& dialog)
    {
        auto* list = dialog.findChild<QTreeWidget*>(s("ListViewStore"));
        QStringList result;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            result << item->text(0) + QLatin1Char('|') + item->text(1) + QLatin1Char('|') + item->text(2);
        }
        return result;
    }

    // Selects the matching row and deselects every other one, so no earlier selection survives; a
    // code with no row leaves nothing selected.
    static void select(dlgSelectStore& dialog, const QString& code)
    {
        auto* list = dialog.findChild<QTreeWidget*>(s("ListViewStore"));
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            list->topLevelItem(i)->setSelected(list->topLevelItem(i)->text(0) == code);
    }

    StationTestData m_data;
};

} // namespace

TEST_F(SelectStoreTest, offersTheStoresThatAreNoStationsInCodeOrder)
{
    dlgSelectStore dialog(m_data.context());
    EXPECT_EQ(dialog.windowTitle(), s("[Tarnwick] - [Select Store]"));
    auto* list = dialog.findChild<QTreeWidget*>(s("ListViewStore"));
    EXPECT_EQ(list->headerItem()->text(2), s("Other Description"));
    // S09 is a station without a store, and it adds no row; S02 is missing because it is a
    // station.
    EXPECT_EQ(rows(dialog), QStringList({s("S01|First store|Premier"), s("S03|Third store|Troisieme")}));

    // A store that becomes a station is no longer offered.
    m_data.addStation(s("S03"));
    // A new dialog is built after the change, so its list reflects the extra station.
    dlgSelectStore again(m_data.context());
    EXPECT_EQ(rows(again), QStringList({s("S01|First store|Premier")}));
}

TEST_F(SelectStoreTest, okReturnsTheSelectedStore)
{
    dlgSelectStore dialog(m_data.context());
    ModalScript script;
    script.then<dlgSelectStore>([](dlgSelectStore& shown) {
        select(shown, s("S03"));
        shown.findChild<QPushButton*>(s("btnOK"))->click();
    });
    // selectStore() runs the dialog; the script selects S03 and presses OK, so the call returns
    // "S03".
    EXPECT_EQ(dialog.selectStore(), s("S03"));
    // Confirms that the scripted step ran and that the result did not come from some other path.
    EXPECT_TRUE(script.finished());
}

TEST_F(SelectStoreTest, okWithoutASelectedRowSaysSoAndStaysOpen)
{
    dlgSelectStore dialog(m_data.context());
    ModalScript script;
    script.then<dlgSelectStore>([this](dlgSelectStore& shown) {
        shown.findChild<QPushButton*>(s("btnOK"))->click();
        // A failed OK keeps the dialog visible and records exactly one error message.
        EXPECT_TRUE(shown.isVisible());
        ASSERT_EQ(m_data.messages().shown().size(), 1);
        EXPECT_EQ(m_data.messages().shown().at(0).text, s("Please Specify Store At Station List!"));
        EXPECT_EQ(m_data.messages().shown().at(0).icon, MessageIcon::Error);
        // Cancel closes the dialog, so the call below returns an empty string.
        shown.findChild<QPushButton*>(s("btnCancel"))->click();
    });
    EXPECT_EQ(dialog.selectStore(), QString());
}

TEST_F(SelectStoreTest, cancelAndTheClosePictureChooseNothing)
{
    // Both buttons are looked up as QAbstractButton, which covers either concrete class.
    for (const char* button : {"btnCancel", "ImageButtonClose"}) {
        dlgSelectStore dialog(m_data.context());
        ModalScript script;
        script.then<dlgSelectStore>([button](dlgSelectStore& shown) {
            // A row is selected first, so the empty result shows that these buttons discard a
            // selection.
            select(shown, s("S01"));
            shown.findChild<QAbstractButton*>(s(button))->click();
        });
        EXPECT_EQ(dialog.selectStore(), QString()) << button;
    }
}

TEST_F(SelectStoreTest, columnsHoldTheirWholeText)
{
    // The long description makes the description column's needed width larger than a short text
    // would.
    m_data.addStore(s("S10"), s("Northern Regional Distribution Centre and Warehouse"), s("Other"));
    dlgSelectStore dialog(m_data.context());
    dialog.show();
    auto* list = dialog.findChild<QTreeWidget*>(s("ListViewStore"));
    // sizeHintForColumn is public on QAbstractItemView but protected in QTreeView, so the cast is
    // what allows the call.
    auto* view = static_cast<QAbstractItemView*>(list);
    // The last column is skipped because it stretches to fill the header, as checked below.
    for (int column = 0; column + 1 < list->columnCount(); ++column)
        EXPECT_GE(list->columnWidth(column), view->sizeHintForColumn(column)) << column;
    EXPECT_TRUE(list->header()->stretchLastSection());
}
