#include "base/CommandLine.h"

#include <gtest/gtest.h>

using namespace tarnwick;

struct CommandLineCase
{
    std::vector<const char*> arguments;
    const char* job;
    std::vector<const char*> regions;
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase>
{};

TEST_P(CommandLineTest, readsJobAndRegions)
{
    const CommandLineCase& c = GetParam();
    QStringList arguments;
    for (const char* argument : c.arguments)
        arguments << QString::fromUtf8(argument);
    const CommandLine result = ParseCommandLine(arguments);
    EXPECT_EQ(result.job, QString::fromUtf8(c.job));
    QStringList regions;
    for (const char* region : c.regions)
        regions << QString::fromUtf8(region);
    EXPECT_EQ(result.regions, regions);
    EXPECT_EQ(result.hasJob(), std::string(c.job) != "error_end");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(
        CommandLineCase{{}, "error_end", {}},
        CommandLineCase{{"-Jupload_data"}, "upload_data", {}},
        CommandLineCase{{"-jupload_data"}, "upload_data", {}},            // the switch ignores case
        CommandLineCase{{"-JUPLOAD_SALES"}, "UPLOAD_SALES", {}},          // the job word keeps its case
        CommandLineCase{{"-Jdownload_data", "-Rx, y,,z"}, "download_data", {"x", "y", "z"}},
        CommandLineCase{{"-Jdownload_data", "-r north"}, "download_data", {"north"}},
        CommandLineCase{{"-Jupload_data", "-R"}, "upload_data", {}},
        CommandLineCase{{"-Rnorth"}, "error_end", {}},                     // regions only from the second argument
        CommandLineCase{{"upload_data", "-Rnorth"}, "error_end", {"north"}},
        CommandLineCase{{"-J"}, "", {}}));
