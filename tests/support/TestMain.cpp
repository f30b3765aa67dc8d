/*
 * Prepares the environment before Qt and GoogleTest start: an offscreen platform and a per-user
 * runtime folder when none is set, plus the shared embedded engine folder. It then runs every
 * test.
 */
#include "data/EmbeddedEngine.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <unistd.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray runtime = QDir::tempPath().toLocal8Bit() + "/tarnwick-test-runtime-" + QByteArray::number(::getuid());
        QDir().mkpath(QString::fromLocal8Bit(runtime));
        QFile::setPermissions(QString::fromLocal8Bit(runtime), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
    // Every test process shares one database engine root, which outlives any test's own folders.
    tarnwick::ChooseEmbeddedEngineFolder(tarnwick::test::TestEngineFolder());
    // Made after the environment variables are set, so Qt reads them at startup.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
