/*
 * Checks that the main menu opens its side-menu dialogs exactly once per click. A StationTestData
 * with one store and one station feeds the window. Before each click, a ModalScript is queued to
 * answer the modal dialog that click opens, counting it and closing it through its Cancel button.
 * The last test checks that the Time Scheduler row toggles its sliding panel once per left click.
 */
#include "app/dlgSetupTools.h"
#include "app/frmMainMenu.h"
#include "registry/dlgStoreOptions.h"

#include "ModalScript.h"
#include "StationTestData.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace tarnwick;
using namespace tarnwick::test;

TEST(MainMenuStoreOptionsTest, actionButtonAndSideMenuRowOpenTheStationList)
{
    // One store with one station, so the station list shows one top-level item.
    StationTestData data;
    data.addStore(QStringLiteral("S01"), QStringLiteral("First store"));
    data.addStation(QStringLiteral("S01"));
    frmMainMenu window(data.context());

    int opened = 0;
    ModalScript script;
    // Two steps are queued, one for each way of opening the list below, and each must meet a
    // dlgStoreOptions in turn.
    for (int i = 0; i < 2; ++i) {
        script.then<dlgStoreOptions>([&opened](dlgStoreOptions& dialog) {
            ++opened;
            EXPECT_EQ(dialog.findChild<QTreeWidget*>(QStringLiteral("ListViewStore"))->topLevelItemCount(),
                      1);
            dialog.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        });
    }
    window.findChild<QPushButton*>(QStringLiteral("ImageBtn1x1"))->click();
    // Calls the side-menu handler directly, without a mouse event.
    window.Panel0x2Click(MenuRow::StoreOptions);
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(script.finished());
}

// A click is a press and a release on the caption or on the row's margin beside it; either opens
// the row's dialog once, and the test closes it with a click on its Cancel.
TEST(MainMenuStoreOptionsTest, aSideMenuClickOnCaptionOrRowMarginOpensOneDialog)
{
    StationTestData data;
    data.addStore(QStringLiteral("S01"), QStringLiteral("First store"));
    data.addStation(QStringLiteral("S01"));
    frmMainMenu window(data.context());
    window.show();
    // Opens the side menu so its rows can be clicked.
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnSlideMenu")), Qt::LeftButton);

    struct Case
    {
        const char* row;
        const char* caption;
        std::function<void(ModalScript&, int&)> expect;
    };
    const auto closeWithCancel = [](QDialog& dialog) {
        auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("btnCancel"));
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
    };
    const Case cases[] = {
        {"Panel0x2", "Label0x2",
         [&](ModalScript& script, int& opened) {
             script.then<dlgStoreOptions>([&](dlgStoreOptions& dialog) {
                 ++opened;
                 closeWithCancel(dialog);
             });
         }},
        {"Panel0x7", "Label0x7",
         [&](ModalScript& script, int& opened) {
             script.then<dlgSetupTools>([&](dlgSetupTools& dialog) {
                 ++opened;
                 closeWithCancel(dialog);
             });
         }},
    };
    for (const Case& c : cases) {
        auto* row = window.findChild<QFrame*>(QString::fromLatin1(c.row));
        auto* caption = window.findChild<QLabel*>(QString::fromLatin1(c.caption));
        ASSERT_NE(row, nullptr);
        ASSERT_NE(caption, nullptr);
        // Ensures that a point two pixels in from the row's left edge lies in the margin, not on
        // the caption.
        ASSERT_GT(caption->x(), 2) << "the row has a margin left of its caption";
        for (QWidget* target : {static_cast<QWidget*>(caption), static_cast<QWidget*>(row)}) {
            // Each target gets a fresh script and counter, so a second dialog from one click shows
            // up as opened 2 or as unexpected.
            int opened = 0;
            ModalScript script;
            c.expect(script, opened);
            // The point is in the target's own coordinates: on the caption it hits the label, and
            // on the row it hits the margin at half the row's height.
            QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(2, row->height() / 2));
            EXPECT_EQ(opened, 1) << c.row << (target == row ? " margin" : " caption");
            EXPECT_EQ(script.unexpected(), 0) << c.row;
            EXPECT_TRUE(script.finished()) << c.row;
        }
    }
    // No message box was shown during any of the clicks.
    EXPECT_TRUE(data.messages().shown().isEmpty());
}

// "Time Scheduler" slides its panel in on one click and out on the next; a click that acted twice
// left it where it was.
TEST(MainMenuStoreOptionsTest, aClickOnTimeSchedulerSlidesThePanelOnce)
{
    StationTestData data;
    frmMainMenu window(data.context());
    window.show();
    // The panel starts ready to slide in.
    ASSERT_TRUE(window.schedulerPanelShowsNext());
    auto* caption = window.findChild<QLabel*>(QStringLiteral("Label0x8"));
    auto* row = window.findChild<QFrame*>(QStringLiteral("Panel0x8"));
    ASSERT_NE(caption, nullptr);
    QTest::mouseClick(caption, Qt::LeftButton);
    EXPECT_FALSE(window.schedulerPanelShowsNext());
    // A click on the row's margin slides the panel back.
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_TRUE(window.schedulerPanelShowsNext());
    // A right click does nothing.
    QTest::mouseClick(caption, Qt::RightButton);
    EXPECT_TRUE(window.schedulerPanelShowsNext());
}
