/*
 * Tests the drive upload and download dialogs end to end, against a local FTP server fixture and a
 * test installation. The fixture class adds stations to the installation's databases and writes
 * local files. It opens a dialog of either type with the stock end-of-day client set, and keeps
 * that dialog in a member so child widgets can be found by object name and clicked. Each test
 * clicks cxButton1 and then checks the server's files, the event log records, the messages shown,
 * the button states, and the result line's text and drawn colours. Parameterised cases check where
 * the stock end-of-day panel and path label appear, and a rate-limited server checks that the
 * window keeps handling events while packages go out.
 */
#include "drive/dlgDownload.h"
#include "drive/dlgUpload.h"

#include "base/StringUtils.h"
#include "log/EventLogTable.h"
#include "log/dlgMessage.h"
#include "transfer_ui/StoreListPanel.h"

#include "DriveTestSupport.h"

#include "support/DrawnColours.h"
#include "support/TestInstallation.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// The client passed to setStockEodClient on every dialog that open() creates, taken from the
// build's TARNWICK_FTP_CLIENT definition.
const QString Client = QStringLiteral(TARNWICK_FTP_CLIENT);

// A main store gets "HQ" as its own store and a remote store gets "0001"; informationCenter is
// false either way. Both the fixture and the parameterised panel test build their installations
// from it.
InstallationIdentity Identity(bool mainStore)
{
    InstallationIdentity identity;
    identity.mainStore = mainStore;
    identity.ownStore = mainStore ? QStringLiteral("HQ") : QStringLiteral("0001");
    identity.informationCenter = false;
    return identity;
}

class DriveDialogTest : public ::testing::Test
{
protected:
    // installation is declared before server, so it is built first. UseServer then writes the
    // fixture server's settings into that installation's ini before any dialog reads it.
    explicit DriveDialogTest(bool mainStore = true, FtpServerOptions serverOptions = {})
        : installation(Identity(mainStore)), server(std::move(serverOptions))
    {
        UseServer(installation.ini(), server);
    }

    // A station and its store; `ticked` is the store's M_DEFAULT.
    void addStation(const QString& code, bool ticked = true)
    {
        // Each station needs a row in two databases: the active station in QDBStock and its store
        // in QDBStore. The flag becomes 'T' or 'F', so an unticked station still exists but is
        // left out of runs and counts.
        installation.execute(QStringLiteral("QDBStock"),
                             QStringLiteral("INSERT INTO POL_STATION (P_STORE, P_ACTIVE) VALUES (%1, 'T')")
                                 .arg(QuotedSql(code)));
        installation.execute(
            QStringLiteral("QDBStore"),
            QStringLiteral("INSERT INTO MAS_STORE (M_CODE, M_DESC, M_DEFAULT) VALUES (%1, 'Store', %2)")
                .arg(QuotedSql(code), ticked ? QStringLiteral("'T'") : QStringLiteral("'F'")));
    }
    // Parent folders are made first so that deep polling paths can be written. ASSERT_TRUE in a
    // void helper only returns from the helper, so the calling test goes on after a failed open.
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Writes STOCK_EOD as the upper-case "Y" (the panel cases show that "y" reads as off) and
    // points STOCK_EOD_PATH at the installation's eod folder.
    void enableStockEod()
    {
        installation.ini().writeString(QStringLiteral("GENERAL"), QStringLiteral("STOCK_EOD"),
                                       QStringLiteral("Y"));
        installation.ini().writeString(QStringLiteral("GENERAL"), QStringLiteral("STOCK_EOD_PATH"),
                                       eodPath());
    }
    QString eodPath() const { return installation.filePath(QStringLiteral("eod")); }

    // The reference is taken before the move because dialog is empty afterwards. Storing the
    // dialog in m_dialog keeps it alive past this call, and opening another one destroys the
    // previous dialog.
    template <typename Dialog> Dialog& open()
    {
        auto dialog = std::make_unique<Dialog>(installation.context());
        dialog->setStockEodClient(Client);
        dialog->show();
        Dialog& shown = *dialog;
        m_dialog = std::move(dialog);
        return shown;
    }
    // Searches only the dialog last opened. EXPECT_NE records a missing widget but still returns
    // null, so tests that go on to use the widget guard with ASSERT_NE first.
    template <typename T> T* child(const char* name)
    {
        T* found = m_dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The whole run happens inside this click, so every check after it sees a finished run; the
    // timers in the slow-server tests tick during it.
    void click(const char* name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }

    // The descriptions of the month's event log records of `logKind`.
    QStringList logged(const QString& logKind)
    {
        // Today is both the first and the last day of the query. records is optional, and value_or
        // turns a failed query into an empty list rather than a failure.
        const auto records = installation.database().logTable().records(
            {logKind, installation.clock().today(), installation.clock().today(), false});
        QStringList descriptions;
        for (const LogRecord& record : records.value_or(QList<LogRecord>()))
            descriptions << record.pdxDesc;
        return descriptions;
    }

    // Error records of `logKind` in the month's event log.
    int errorRecords(const QString& logKind)
    {
        // Same query as logged(), but it counts records whose isError() is true; a failed query
        // counts as zero.
        const auto records = installation.database().logTable().records(
            {logKind, installation.clock().today(), installation.clock().today(), false});
        int errors = 0;
        for (const LogRecord& record : records.value_or(QList<LogRecord>()))
            errors += record.isError() ? 1 : 0;
        return errors;
    }
    // Compared with the time the dialog wrote into its result line, so it matches only while the
    // installation clock reads the same second as at the end of the run.
    QString finishedAt() { return installation.clock().now().time().toString(QStringLiteral("HH:mm:ss")); }

    TestInstallation installation;
    FtpServerFixture server;
    // The dialog from the last open(); child() and click() need open() to have been called first.
    std::unique_ptr<DriveDialog> m_dialog;
};

// Red must exceed twice both green and blue. For example, (200, 60, 60) passes, while orange (200,
// 120, 0) fails because 200 is less than 240.
bool IsRed(const QColor& colour)
{
    return colour.red() > 2 * colour.green() && colour.red() > 2 * colour.blue();
}

// A remote store installation, own store "0001", with default server options.
class RemoteStoreDialogTest : public DriveDialogTest
{
protected:
    RemoteStoreDialogTest() : DriveDialogTest(false) {}
};

} // namespace

TEST_F(DriveDialogTest, uploadStartRunsOnceAndOnlyCancelOrTheCloseImageCloses)
{
    addStation(QStringLiteral("0001"));
    // The package lies under Out/0001/Files locally and is expected under Polling/Out/0001/Files
    // on the server.
    writeFile(installation.pollingFolder() + QStringLiteral("/Out/0001/Files/M-140305-0001.#CG"), "package");
    dlgUpload& dialog = open<dlgUpload>();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("[Tarnwick] - [Drive upload]"));
    // Opening the dialog has already made the FTP log folder.
    EXPECT_TRUE(QFileInfo(installation.filePath(QStringLiteral("Data/Log/FtpLog"))).isDir());

    click("cxButton1");

    EXPECT_EQ(server.readFile(QStringLiteral("Polling/Out/0001/Files/M-140305-0001.#CG")),
              QByteArray("package"));
    EXPECT_TRUE(logged(LogKindUpload).contains(QStringLiteral("Start upload 0001(1)")));
    // A run without errors opens no log window.
    EXPECT_EQ(dialog.logWindow(), nullptr);
    EXPECT_FALSE(child<QPushButton>("cxButton1")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("cxButton2")->isEnabled());
    EXPECT_EQ(dialog.storeList().storeCount(), 1);
    EXPECT_TRUE(installation.messages().texts().isEmpty())
        << installation.messages().texts().join(u'\n').toStdString();

    // Neither reject() nor close() hides the dialog; only cxButton2 does here, and the close image
    // does after an error.
    dialog.reject();
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    click("cxButton2");
    EXPECT_FALSE(dialog.isVisible());
}

// The line a run leaves: when it ended, how many ticked stations it got through, the error records
// it wrote, and red that reads on the dialog when there were any.
TEST_F(DriveDialogTest, aRunLeavesAResultLineThatCountsTickedStationsAndErrorRecords)
{
    // Station 0002 is unticked and has no package, so the result line's count covers only 0001 and
    // 0003.
    addStation(QStringLiteral("0001"));
    addStation(QStringLiteral("0002"), false);
    addStation(QStringLiteral("0003"));
    for (const char* station : {"0001", "0003"})
        writeFile(installation.pollingFolder() +
                      QStringLiteral("/Out/%1/Files/M-140305-%1.#CG").arg(QLatin1String(station)),
                  "package");
    dlgUpload& dialog = open<dlgUpload>();
    // findChild is used directly, not child(), because the label not existing before a run is the
    // expected state rather than a failure.
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblResult")), nullptr);

    click("cxButton1");

    auto* result = child<QLabel>("lblResult");
    ASSERT_NE(result, nullptr);
    // "2 of 2" is the ticked stations run out of the ticked stations, so the unticked 0002 shows
    // up on neither side.
    EXPECT_EQ(result->text(),
              QStringLiteral("Finished %1 — 2 of 2 stations, no error records").arg(finishedAt()));
    EXPECT_TRUE(result->isVisible());
    // Colours are measured from the label as drawn: no red strongest colour and a contrast of at
    // least 4.5 against its background.
    const DrawnColours colours = MeasureColours(DrawnImage(result));
    EXPECT_FALSE(IsRed(colours.strongest)) << colours.strongest.name().toStdString();
    EXPECT_GE(colours.contrast(), 4.5);
}

TEST_F(DriveDialogTest, aRunThatWroteErrorRecordsSaysHowManyInRedAndPointsToTheLog)
{
    addStation(QStringLiteral("0001"));
    addStation(QStringLiteral("0002"));
    writeFile(installation.pollingFolder() + QStringLiteral("/Out/0001/Files/M-140305-0001.#CG"), "package");
    // Every station's connection fails, but the run itself does not count as failed (runFailed
    // stays false). The failures show up only as error records, whose count then appears in the
    // result line.
    server.stop(); // every connection is refused
    dlgDownload& dialog = open<dlgDownload>();

    click("cxButton1");

    EXPECT_FALSE(dialog.runFailed());
    const int errors = errorRecords(LogKindDownload);
    ASSERT_GT(errors, 0);
    auto* result = child<QLabel>("lblResult");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->text(), QStringLiteral("Finished %1 — 2 of 2 stations, %2 error records: see Log")
                                  .arg(finishedAt())
                                  .arg(errors));
    const DrawnColours colours = MeasureColours(DrawnImage(result));
    EXPECT_TRUE(IsRed(colours.strongest)) << colours.strongest.name().toStdString();
    EXPECT_GE(colours.contrast(), 4.5)
        << colours.strongest.name().toStdString() << " on " << colours.background.name().toStdString();
    // The result stays; the bytes line of the run does not.
    EXPECT_EQ(dialog.bytesText(), QString());
    EXPECT_EQ(dialog.resultText(), result->text());
}

// With no ticked station, Start opens no server session and no log window, and the button stays
// enabled for another try.
TEST_F(DriveDialogTest, startWithNoTickedRowDoesNothing)
{
    addStation(QStringLiteral("0001"), false);
    dlgUpload& dialog = open<dlgUpload>();
    click("cxButton1");
    EXPECT_EQ(dialog.logWindow(), nullptr);
    EXPECT_TRUE(child<QPushButton>("cxButton1")->isEnabled());
    EXPECT_EQ(server.sessionCount(), 0);
}

TEST_F(DriveDialogTest, aRunThatEndsInAnErrorIsShownAndLeavesCancelDisabled)
{
    addStation(QStringLiteral("0001"));
    // A file where the Polling folder should be ends the run in an error. Exactly one error
    // message is shown, both buttons stay disabled, and the log window holds the session's
    // "disconnected." line.
    server.writeFile(QStringLiteral("Polling"), "a file where the folder should be");
    dlgUpload& dialog = open<dlgUpload>();

    click("cxButton1");

    ASSERT_EQ(installation.messages().shown().size(), 1);
    EXPECT_EQ(installation.messages().shown().first().icon, MessageIcon::Error);
    EXPECT_FALSE(child<QPushButton>("cxButton1")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("cxButton2")->isEnabled());
    ASSERT_NE(dialog.logWindow(), nullptr);
    EXPECT_TRUE(dialog.logWindow()->logText().contains(QStringLiteral("disconnected.")));
    // The result line says that an error ended the run, before the station was through.
    EXPECT_TRUE(dialog.resultText().startsWith(
        QStringLiteral("Ended by an error at %1 — 0 of 1 station, ").arg(finishedAt())))
        << dialog.resultText().toStdString();
    EXPECT_TRUE(IsRed(MeasureColours(DrawnImage(child<QLabel>("lblResult"))).strongest));

    // After an error, the close image is the way out, since Cancel is disabled.
    QTest::mouseClick(child<QToolButton>("ImageButtonClose"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(DriveDialogTest, aLogFolderThatCannotBeMadeLeavesTheListEmpty)
{
    addStation(QStringLiteral("0001"));
    // A file at the FTP log folder's path makes creating that folder fail when the dialog opens.
    // The dialog still shows, with one "Cannot create" message and an empty store list.
    writeFile(installation.filePath(QStringLiteral("Data/Log/FtpLog")), "a file where the folder should be");
    dlgDownload& dialog = open<dlgDownload>();
    ASSERT_EQ(installation.messages().texts().size(), 1);
    EXPECT_TRUE(installation.messages().texts().first().startsWith(QStringLiteral("Cannot create ")));
    EXPECT_EQ(dialog.storeList().storeCount(), 0);
    EXPECT_TRUE(dialog.isVisible());
}

// At a main store with stock end-of-day on, one click first copies the day file into eod/0001 and
// then downloads the station's package into In/0001/Files. No Stock_EOD.txt is left in the
// installation folder.
TEST_F(DriveDialogTest, theDownloadDialogFetchesTheStockEndOfDayFilesFirst)
{
    enableStockEod();
    addStation(QStringLiteral("0001"));
    addStation(QStringLiteral("0002"), false);
    server.writeFile(QStringLiteral("Stock_EOD/0001/M20140305.DBF"), "day");
    server.writeFile(QStringLiteral("Polling/Out/HQ/Files/R-140305-0001.#CG"), PackageBytes("package"));
    dlgDownload& dialog = open<dlgDownload>();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("[Tarnwick] - [Drive download]"));
    EXPECT_TRUE(dialog.stockEodPanelShown());
    // The panel is shown, but its date field is hidden for downloads.
    EXPECT_FALSE(child<QWidget>("dtStockEod")->isVisible());
    EXPECT_EQ(dialog.stockEodPathText(), eodPath());
    EXPECT_TRUE(QFileInfo(eodPath() + QStringLiteral("/0002")).isDir()); // every station, ticked or not

    click("cxButton1");

    QFile day(eodPath() + QStringLiteral("/0001/M20140305.DBF"));
    ASSERT_TRUE(day.open(QIODevice::ReadOnly));
    EXPECT_EQ(day.readAll(), QByteArray("day"));
    EXPECT_TRUE(
        QFileInfo::exists(installation.pollingFolder() + QStringLiteral("/In/0001/Files/R-140305-0001.#CG")));
    EXPECT_TRUE(logged(LogKindDownload).contains(QStringLiteral("Downloading ... R-140305-0001.#CG")));
    EXPECT_FALSE(QFileInfo::exists(installation.filePath(QStringLiteral("Stock_EOD.txt"))));
}

// At a remote store the upload panel's date defaults to the installation clock's day and can be
// changed. btnStockEod then sends that day's file from eod/0001, the own store's folder, into
// Stock_EOD/0001 on the server.
TEST_F(RemoteStoreDialogTest, theUploadDialogSendsTheStockEndOfDayFilesOfTheChosenDay)
{
    enableStockEod();
    addStation(QStringLiteral("HQ"));
    writeFile(eodPath() + QStringLiteral("/0001/M20140303.DBF"), "day");
    dlgUpload& dialog = open<dlgUpload>();
    ASSERT_TRUE(dialog.stockEodPanelShown());
    EXPECT_EQ(dialog.stockEodDate(), QDate(2014, 3, 5));
    dialog.setStockEodDate(QDate(2014, 3, 3));

    click("btnStockEod");

    EXPECT_EQ(server.readFile(QStringLiteral("Stock_EOD/0001/M20140303.DBF")), QByteArray("day"));
    EXPECT_TRUE(logged(LogKindUpload).isEmpty()); // the stock end-of-day transfer writes no records
    // The day-file transfer leaves cxButton1 usable for an ordinary run.
    EXPECT_TRUE(child<QPushButton>("cxButton1")->isEnabled());
}

// One row of the panel table. name becomes the test's name, upload picks dlgUpload over
// dlgDownload, and panel and pathLabel are the expected outcomes.
struct PanelCase
{
    const char* name;
    bool upload;
    bool mainStore;
    bool stockEod;
    bool panel;
    bool pathLabel;
};

class StockEodPanelTest : public ::testing::TestWithParam<PanelCase>
{
};

// The dialog is only constructed, never shown, and no server is set. Off cases write "y", so they
// also check that only an exact "Y" switches the feature on.
TEST_P(StockEodPanelTest, isOfferedWhereTheInstallationSendsOrFetchesTheDayFiles)
{
    const PanelCase& c = GetParam();
    TestInstallation installation(Identity(c.mainStore));
    installation.ini().writeString(QStringLiteral("GENERAL"), QStringLiteral("STOCK_EOD"),
                                   c.stockEod ? QStringLiteral("Y") : QStringLiteral("y"));
    installation.ini().writeString(QStringLiteral("GENERAL"), QStringLiteral("STOCK_EOD_PATH"),
                                   installation.filePath(QStringLiteral("eod")));
    std::unique_ptr<DriveDialog> dialog;
    if (c.upload)
        dialog = std::make_unique<dlgUpload>(installation.context());
    else
        dialog = std::make_unique<dlgDownload>(installation.context());
    EXPECT_EQ(dialog->stockEodPanelShown(), c.panel);
    EXPECT_EQ(dialog->stockEodPathShown(), c.pathLabel);
    if (c.pathLabel) {
        EXPECT_EQ(dialog->stockEodPathText(), installation.filePath(QStringLiteral("eod")));
    }
}

// In these rows the panel appears for uploads only at a remote store and for downloads only at the
// main store, in each case with the setting on. The path label appears for every upload row, but
// for downloads only at the main store with the setting on.
INSTANTIATE_TEST_SUITE_P(
    Installations, StockEodPanelTest,
    ::testing::Values(PanelCase{"uploadAtARemoteStore", true, false, true, true, true},
                      PanelCase{"uploadSwitchedOff", true, false, false, false, true},
                      PanelCase{"uploadAtTheMainStore", true, true, true, false, true},
                      PanelCase{"downloadAtTheMainStore", false, true, true, true, true},
                      PanelCase{"downloadSwitchedOff", false, true, false, false, false},
                      PanelCase{"downloadAtARemoteStore", false, false, true, false, false}),
    [](const ::testing::TestParamInfo<PanelCase>& info) { return std::string(info.param.name); });

// The orange "Stock EOD" button keeps its colour; its caption must be readable on it.
TEST_F(RemoteStoreDialogTest, theStockEodCaptionStandsOutFromItsButton)
{
    enableStockEod();
    open<dlgUpload>();
    auto* button = child<QPushButton>("btnStockEod");
    ASSERT_TRUE(button->isVisible());
    // Waiting until the window is exposed makes the drawn button reflect real rendering before its
    // colours are measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
    const DrawnColours colours = MeasureColours(DrawnImage(button));
    EXPECT_GE(colours.contrast(), 4.5) << colours.strongest.name().toStdString() << " on "
                                       << colours.background.name().toStdString();
}

namespace {

// A server that takes in uploads at 256 KiB/s: a package of a few hundred KiB takes seconds.
class SlowServerDialogTest : public DriveDialogTest
{
protected:
    static FtpServerOptions Slow()
    {
        FtpServerOptions options;
        // A limit in bytes per second; 256 * 1024 is 256 KiB/s.
        options.uploadRateLimit = 256 * 1024;
        return options;
    }
    SlowServerDialogTest() : DriveDialogTest(true, Slow()) {}
};

} // namespace

// While a slow server takes in a package, the window's event loop keeps running (a timer of the
// window goes on ticking while the server's copy grows), Cancel stays disabled, and the bytes line
// shows the package. On loopback the whole package fits into the sockets' buffers, so the client has
// handed it on long before the server has taken it in (the test server reads twice its rate at
// once, then pauses for two seconds): a window held up until the server confirms sees no tick
// while the package arrives.
TEST_F(SlowServerDialogTest, anUploadNeverHoldsUpTheWindow)
{
    addStation(QStringLiteral("0001"));
    const QString name = QStringLiteral("M-140305-0001.#CG");
    // The package is 768 * 1024 = 786432 bytes, which the bytes line shows as "768.0 kB". At 256
    // KiB/s it needs seconds, so a 20 ms timer has room for far more than the 10 ticks required.
    const qint64 size = 768 * 1024;
    writeFile(installation.pollingFolder() + QStringLiteral("/Out/0001/Files/") + name,
              QByteArray(size, 'p'));
    dlgUpload& dialog = open<dlgUpload>();
    QPushButton* cancel = child<QPushButton>("cxButton2");
    // The server holds a partial upload under a dot-prefixed name with ".up" added, in the same
    // folder; the package's own name is read only after the run.
    const QString work = QStringLiteral("Polling/Out/0001/Files/.") + name + QStringLiteral(".up");

    // At every tick during the run: whether the server held part of the package (under its work
    // name), whether Cancel could be clicked, and the bytes line.
    int ticksWhileArriving = 0;
    int cancelEnabled = 0;
    QStringList bytesLines;
    QTimer timer;
    timer.setInterval(20);
    // Ticks outside the run are ignored. Each tick inside it records the partial copy's size,
    // whether Cancel is enabled, and the bytes line (only when it changed), and clicks Cancel to
    // show it has no effect.
    QObject::connect(&timer, &QTimer::timeout, &dialog, [&] {
        if (!dialog.running())
            return;
        const qint64 held = QFileInfo(server.serverPath(work)).size();
        // QFileInfo reports size 0 for a missing file, so ticks before the work file appears, or
        // after the whole package is in, do not count as arriving.
        ticksWhileArriving += held > 0 && held < size ? 1 : 0;
        cancelEnabled += cancel->isEnabled() ? 1 : 0;
        QTest::mouseClick(cancel, Qt::LeftButton); // does nothing while the run goes on
        if (bytesLines.isEmpty() || bytesLines.last() != dialog.bytesText())
            bytesLines << dialog.bytesText();
    });
    timer.start();

    click("cxButton1");
    timer.stop();

    EXPECT_EQ(server.readFile(QStringLiteral("Polling/Out/0001/Files/") + name).size(), size);
    EXPECT_TRUE(dialog.isVisible());
    // Ten or more ticks while the server held only part of the package show the event loop ran
    // during the transfer.
    EXPECT_GE(ticksWhileArriving, 10);
    EXPECT_EQ(cancelEnabled, 0);
    // The bytes line showed the package while it went, and is empty after the run.
    const QRegularExpression moved(QStringLiteral("^[0-9.]+ (bytes|kB) of 768\\.0 kB$"));
    EXPECT_TRUE(std::any_of(bytesLines.cbegin(), bytesLines.cend(), [&](const QString& line) {
        return moved.match(line).hasMatch();
    })) << bytesLines.join(u'|').toStdString();
    // After the run the bytes line is empty and Cancel is enabled again.
    EXPECT_EQ(dialog.bytesText(), QString());
    EXPECT_TRUE(cancel->isEnabled());
}

// Stations side by side: while three stations upload at once the window's event loop keeps
// running, and a line tells how many of the ticked stations are done; the result line counts
// them all.
TEST_F(SlowServerDialogTest, stationsSideBySideShowHowManyAreDone)
{
    // Three workers for four stations, so one station has to wait for a free worker.
    installation.ini().writeString(QStringLiteral("GENERAL"), QStringLiteral("PARALLEL_STATIONS"),
                                   QStringLiteral("3"));
    const QStringList stations = {QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003"),
                                  QStringLiteral("0004")};
    for (const QString& station : stations) {
        addStation(station);
        writeFile(installation.pollingFolder() + QStringLiteral("/Out/%1/Files/M-140305-%1.#CG").arg(station),
                  QByteArray(768 * 1024, 'p'));
    }
    dlgUpload& dialog = open<dlgUpload>();

    int ticks = 0;
    QStringList stationLines;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, &dialog, [&] {
        if (!dialog.running())
            return;
        ++ticks;
        if (stationLines.isEmpty() || stationLines.last() != dialog.stationsText())
            stationLines << dialog.stationsText();
    });
    timer.start();

    click("cxButton1");
    timer.stop();

    for (const QString& station : stations)
        EXPECT_EQ(server.readFile(QStringLiteral("Polling/Out/%1/Files/M-140305-%1.#CG").arg(station)).size(),
                  768 * 1024)
            << station.toStdString();
    EXPECT_GE(ticks, 10);
    // Empty texts in the list are dropped. Every remaining line must read 1 to 4 of 4, so a "0 of
    // 4" line never passes.
    stationLines.removeAll(QString());
    EXPECT_FALSE(stationLines.isEmpty());
    for (const QString& line : std::as_const(stationLines))
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[1-4] of 4 stations done$")).match(line).hasMatch())
            << line.toStdString();
    EXPECT_EQ(dialog.stationsText(), QString());
    // The result line counts all four stations, including the one that waited for a worker.
    EXPECT_EQ(dialog.resultText(),
              QStringLiteral("Finished %1 — 4 of 4 stations, no error records").arg(finishedAt()));
}
