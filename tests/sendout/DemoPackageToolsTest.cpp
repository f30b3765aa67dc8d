// The packages of a send-out of the demo head office, checked with the standard tools a store's
// technician would use on them: unzip, zipinfo, zipdetails and Firebird's isql.

#include "DemoSendOut.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

struct ToolOutput
{
    int exitCode = -1;
    QString text; // standard output and error
};

// Runs `program` with an argument list (no shell) and waits for it.
ToolOutput runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ToolOutput output;
    if (!process.waitForStarted() || !process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        output.text = process.errorString();
        return output;
    }
    output.text = QString::fromLocal8Bit(process.readAll());
    output.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return output;
}

const QString Station = QStringLiteral("S01");

class DemoPackageToolsTest : public ::testing::Test
{
protected:
    // One send-out of the demo head office to S01 serves every case.
    static void SetUpTestSuite()
    {
        s_demo = new DemoSendOut(QStringLiteral("HQ"));
        s_ran = s_demo->sendOut({Station});
    }
    static void TearDownTestSuite()
    {
        delete s_demo;
        s_demo = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_ran);
        ASSERT_TRUE(QFileInfo(package()).isFile()) << package().toStdString();
    }

    static QString package() { return s_demo->packagePath(Station); }

    // The path of the tool `name`; empty when it is not installed.
    static QString tool(const char* name)
    {
        return QStandardPaths::findExecutable(QString::fromLatin1(name));
    }

    static DemoSendOut* s_demo;
    static bool s_ran;
};

DemoSendOut* DemoPackageToolsTest::s_demo = nullptr;
bool DemoPackageToolsTest::s_ran = false;

TEST_F(DemoPackageToolsTest, unzipTestsThePackageWithoutErrors)
{
    const QString unzip = tool("unzip");
    if (unzip.isEmpty())
        GTEST_SKIP() << "unzip is not installed (Debian package unzip)";
    const ToolOutput output = runTool(unzip, {QStringLiteral("-t"), package()});
    EXPECT_EQ(output.exitCode, 0) << output.text.toStdString();
    EXPECT_TRUE(output.text.contains(QStringLiteral("No errors detected"))) << output.text.toStdString();
    for (const char* name : {"ZeroApp.FDB", "ZeroSys.FDB", "ZeroStk.FDB", "ZeroHis.FDB", "Setup.ini",
                             "Barcode.ini", "Scale.ini"})
        EXPECT_TRUE(output.text.contains(QStringLiteral("testing: ") + QString::fromLatin1(name)))
            << name << "\n"
            << output.text.toStdString();
}

TEST_F(DemoPackageToolsTest, zipinfoShowsFastDeflateForEveryEntryAndNoZip64)
{
    const QString zipinfo = tool("zipinfo");
    if (zipinfo.isEmpty())
        GTEST_SKIP() << "zipinfo is not installed (Debian package unzip)";
    const ToolOutput output = runTool(zipinfo, {QStringLiteral("-v"), package()});
    ASSERT_EQ(output.exitCode, 0) << output.text.toStdString();

    const QStringList lines = output.text.split(QLatin1Char('\n'));
    const auto values = [&](const QString& label) {
        QStringList found;
        for (const QString& line : lines) {
            if (line.trimmed().startsWith(label + QLatin1Char(':')))
                found << line.section(QLatin1Char(':'), 1).trimmed();
        }
        return found;
    };
    // Every file of the work folder, and the signed manifest after them.
    const int entries =
        int(QDir(s_demo->processFolder(Station)).entryList(QDir::Files | QDir::Hidden).size()) + 1;
    EXPECT_EQ(values(QStringLiteral("compression method")),
              QStringList(qsizetype(entries), QStringLiteral("deflated")));
    EXPECT_EQ(values(QStringLiteral("compression sub-type (deflation)")),
              QStringList(qsizetype(entries), QStringLiteral("fast")));
    EXPECT_EQ(values(QStringLiteral("file security status")),
              QStringList(qsizetype(entries), QStringLiteral("not encrypted")));
    // A Zip64 archive needs version 4.5 to extract and carries 64-bit size fields.
    for (const QString& version : values(QStringLiteral("minimum software version required to extract")))
        EXPECT_NE(version, QStringLiteral("4.5"));
    EXPECT_FALSE(output.text.contains(QStringLiteral("64-bit"))) << output.text.toStdString();
    EXPECT_FALSE(output.text.contains(QStringLiteral("Zip64"), Qt::CaseInsensitive));
}

// zipinfo 3.0 does not print the general-purpose flag; zipdetails (perl) does, bit by bit.
TEST_F(DemoPackageToolsTest, zipdetailsShowsNoUtf8NameFlagAndNoZip64Record)
{
    const QString zipdetails = tool("zipdetails");
    if (zipdetails.isEmpty())
        GTEST_SKIP() << "zipdetails is not installed (Debian package perl)";
    const ToolOutput output = runTool(zipdetails, {package()});
    ASSERT_EQ(output.exitCode, 0) << output.text.toStdString();
    ASSERT_TRUE(output.text.contains(QStringLiteral("General Purpose Flag"))) << output.text.toStdString();
    // Bit 11, "Language Encoding", is the UTF-8 name flag; zipdetails lists it only when set.
    EXPECT_FALSE(output.text.contains(QRegularExpression(QStringLiteral("\\[Bit 11\\]\\s+1"))))
        << output.text.toStdString();
    EXPECT_FALSE(output.text.contains(QStringLiteral("ZIP64"), Qt::CaseInsensitive));
    EXPECT_FALSE(output.text.contains(QStringLiteral("Unicode Path"), Qt::CaseInsensitive));
}

TEST_F(DemoPackageToolsTest, isqlOpensTheUnpackedZeroStockDatabaseAndFindsTheStationTables)
{
    const QString unzip = tool("unzip");
    const QString isql = tool("isql-fb");
    if (unzip.isEmpty())
        GTEST_SKIP() << "unzip is not installed (Debian package unzip)";
    if (isql.isEmpty())
        GTEST_SKIP() << "isql-fb is not installed (Debian package firebird3.0-utils)";

    TempFolder unpacked;
    const ToolOutput extracted =
        runTool(unzip, {QStringLiteral("-q"), package(), QStringLiteral("-d"), unpacked.path()});
    ASSERT_EQ(extracted.exitCode, 0) << extracted.text.toStdString();

    // isql runs the engine embedded, like this process: the engine root and lock folder of the
    // environment are the ones this process uses, so both may hold the file at once.
    const QString script =
        unpacked.write(QStringLiteral("count.sql"),
                       "SET LIST ON;\n"
                       "SELECT COUNT(*) AS STATION_TABLES FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN "
                       "('POL_STATION', 'POL_STATION_ADD', 'POL_STATION_JOB');\n"
                       "SELECT COUNT(*) AS POL_STATION_ROWS FROM POL_STATION;\n"
                       "SELECT COUNT(*) AS POL_STATION_ADD_ROWS FROM POL_STATION_ADD;\n"
                       "SELECT COUNT(*) AS POL_STATION_JOB_ROWS FROM POL_STATION_JOB;\n");
    const ToolOutput output =
        runTool(isql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("CONZWL"),
                       QStringLiteral("-i"), script, unpacked.filePath(QStringLiteral("ZeroStk.FDB"))});
    ASSERT_EQ(output.exitCode, 0) << output.text.toStdString();

    const auto value = [&](const char* name) {
        const QRegularExpression line(QStringLiteral("^%1\\s+(\\d+)\\s*$").arg(QString::fromLatin1(name)),
                                      QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = line.match(output.text);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    };
    EXPECT_EQ(value("STATION_TABLES"), 3) << output.text.toStdString();
    // The package carries the head office's whole station tables.
    EXPECT_EQ(value("POL_STATION_ROWS"),
              s_demo->count("QDBStock", QStringLiteral("SELECT COUNT(*) FROM POL_STATION")));
    EXPECT_EQ(value("POL_STATION_ADD_ROWS"),
              s_demo->count("QDBStock", QStringLiteral("SELECT COUNT(*) FROM POL_STATION_ADD")));
    EXPECT_EQ(value("POL_STATION_JOB_ROWS"),
              s_demo->count("QDBStock", QStringLiteral("SELECT COUNT(*) FROM POL_STATION_JOB")));
}

} // namespace
