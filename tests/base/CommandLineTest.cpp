/*
 * Checks ParseCommandLine on argument lists given as UTF-8 texts: the job word after -J, the
 * regions after -R, the answer-only switches, and hasKnownJob with UnknownJobText. A first
 * argument without a -J switch yields the job word error_end, which hasJob reports as no job.
 */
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
    // hasJob is false for exactly the error_end word, so -J alone gives an empty word that still
    // counts as a job.
    EXPECT_EQ(result.hasJob(), std::string(c.job) != "error_end");
}

// "-Rx, y,,z" shows commas splitting, spaces trimmed and empty pieces dropped; -R alone gives no
// regions; regions are read only from the second argument, even when the first is not a -J switch.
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

struct AnswerCase
{
    std::vector<const char*> arguments;
    bool help;
    bool version;
    bool status;
    bool json;
};

class AnswerWithoutWindowTest : public ::testing::TestWithParam<AnswerCase>
{};

TEST_P(AnswerWithoutWindowTest, readsTheSwitchesAnywhere)
{
    const AnswerCase& c = GetParam();
    QStringList arguments;
    for (const char* argument : c.arguments)
        arguments << QString::fromUtf8(argument);
    const CommandLine result = ParseCommandLine(arguments);
    EXPECT_EQ(result.help, c.help);
    EXPECT_EQ(result.version, c.version);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.json, c.json);
    // --json does not count towards answersWithoutWindow; only help, version or status do.
    EXPECT_EQ(result.answersWithoutWindow(), c.help || c.version || c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerWithoutWindowTest,
    ::testing::Values(AnswerCase{{"--help"}, true, false, false, false},
                      AnswerCase{{"-h"}, true, false, false, false},
                      AnswerCase{{"-Jupload_data", "--help"}, true, false, false, false},
                      AnswerCase{{"--version"}, false, true, false, false},
                      AnswerCase{{"--status"}, false, false, true, false},
                      AnswerCase{{"--status", "--json"}, false, false, true, true},
                      AnswerCase{{"-H"}, false, false, false, false},       // only the lower-case short form
                      AnswerCase{{"-Jhelp"}, false, false, false, false},   // a job word, not a switch
                      AnswerCase{{"-Jupload_data", "-RNORTH"}, false, false, false, false}));

TEST(CommandLineJobWordTest, onlyTheFourWordsAreKnownAndTheUnknownTextListsThem)
{
    for (const char* word : {"upload_data", "upload_sales", "download_data", "download_sales"})
        EXPECT_TRUE(ParseCommandLine({QStringLiteral("-J") + QString::fromUtf8(word)}).hasKnownJob()) << word;
    // The job word keeps its case, so -JUPLOAD_DATA is unknown, as are a word that is too short,
    // an empty word and error_end.
    for (const char* argument : {"-Jupload", "-JUPLOAD_DATA", "-J", "-Jerror_end"})
        EXPECT_FALSE(ParseCommandLine({QString::fromUtf8(argument)}).hasKnownJob()) << argument;
    const QString text = UnknownJobText(QStringLiteral("uplod_data"));
    // The text quotes the unknown word and lists the four known words in a fixed order.
    EXPECT_TRUE(text.contains(QStringLiteral("\"uplod_data\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("upload_data, upload_sales, download_data, download_sales")));
}
