#include "data/EmbeddedEngine.h"
#include "support/TestDatabase.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every test process shares one database engine root, which outlives any test's own folders.
    tarnwick::ChooseEmbeddedEngineFolder(tarnwick::test::TestEngineFolder());
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
