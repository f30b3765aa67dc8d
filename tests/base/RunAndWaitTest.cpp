/*
 * Runs small shell scripts, written into a temp folder, through RunAndWait and checks its result
 * codes. A script's exit code comes back unchanged, a missing program gives RunAndWaitCannotStart
 * (99), and a script that kills itself with SIGSEGV gives RunAndWaitCrashed.
 */
#include "base/RunAndWait.h"

#include "support/TempFolder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tarnwick;
using tarnwick::test::TempFolder;

TEST(RunAndWaitTest, returnsTheExitCodeAndRunsInTheProgramsFolder)
{
    TempFolder folder;
    // The script records its working folder and its first argument; printf '%s' adds no newline,
    // so arg.txt is compared byte for byte.
    const QString script = folder.write(QStringLiteral("tool.sh"), "#!/bin/sh\npwd > where.txt\nprintf '%s' \"$1\" > arg.txt\nexit 7\n");
    // Owner read, write and execute are set so the script can run directly.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The argument reaches the program as one piece: no shell reads it.
    EXPECT_EQ(RunAndWait(script, {QStringLiteral("a b; rm -rf x $(id)")}), 7);
    EXPECT_EQ(folder.read(QStringLiteral("where.txt")).trimmed(), folder.path().toLocal8Bit());
    EXPECT_EQ(folder.read(QStringLiteral("arg.txt")), QByteArray("a b; rm -rf x $(id)"));
}

TEST(RunAndWaitTest, aProgramThatCannotStartGives99)
{
    TempFolder folder;
    EXPECT_EQ(RunAndWait(folder.filePath(QStringLiteral("missing-program")), {}), RunAndWaitCannotStart);
    EXPECT_EQ(RunAndWaitCannotStart, 99);
}

TEST(RunAndWaitTest, aCrashIsNotReportedAsSuccess)
{
    TempFolder folder;
    const QString script = folder.write(QStringLiteral("crash.sh"), "#!/bin/sh\nkill -SEGV $$\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(RunAndWait(script, {}), RunAndWaitCrashed);
}
