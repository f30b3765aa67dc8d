#include "app/frmMainMenu.h"
#include "registry/dlgStoreOptions.h"

#include "ModalScript.h"
#include "StationTestData.h"

#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

TEST(MainMenuStoreOptionsTest, actionButtonAndSideMenuRowOpenTheStationList)
{
    StationTestData data;
    data.addStore(QStringLiteral("S01"), QStringLiteral("First store"));
    data.addStation(QStringLiteral("S01"));
    frmMainMenu window(data.context());

    int opened = 0;
    ModalScript script;
    for (int i = 0; i < 2; ++i) {
        script.then<dlgStoreOptions>([&opened](dlgStoreOptions& dialog) {
            ++opened;
            EXPECT_EQ(dialog.findChild<QTreeWidget*>(QStringLiteral("ListViewStore"))->topLevelItemCount(),
                      1);
            dialog.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        });
    }
    window.findChild<QPushButton*>(QStringLiteral("ImageBtn1x1"))->click();
    window.Panel0x2Click(MenuRow::StoreOptions);
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(script.finished());
}
