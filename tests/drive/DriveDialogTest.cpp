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
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

const QString Client = QStringLiteral(TARNWICK_FTP_CLIENT);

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
    explicit DriveDialogTest(bool mainStore = true) : installation(Identity(mainStore))
    {
        UseServer(installation.ini(), server);
    }

    // A station and its store; `ticked` is the store's M_DEFAULT.
    void addStation(const QString& code, bool ticked = true)
    {
        installation.execute(QStringLiteral("QDBStock"),
                             QStringLiteral("INSERT INTO POL_STATION (P_STORE, P_ACTIVE) VALUES (%1, 'T')")
                                 .arg(QuotedSql(code)));
        installation.execute(
            QStringLiteral("QDBStore"),
            QStringLiteral("INSERT INTO MAS_STORE (M_CODE, M_DESC, M_DEFAULT) VALUES (%1, 'Store', %2)")
                .arg(QuotedSql(code), ticked ? QStringLiteral("'T'") : QStringLiteral("'F'")));
    }
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void enableStockEod()
    {
        installation.ini().writeString(QStringLiteral("GENERAL"), QStringLiteral("STOCK_EOD"),
                                       QStringLiteral("Y"));
        installation.ini().writeString(QStringLiteral("GENERAL"), QStringLiteral("STOCK_EOD_PATH"),
                                       eodPath());
    }
    QString eodPath() const { return installation.filePath(QStringLiteral("eod")); }

    template <typename Dialog> Dialog& open()
    {
        auto dialog = std::make_unique<Dialog>(installation.context());
        dialog->setStockEodClient(Client);
        dialog->show();
        Dialog& shown = *dialog;
        m_dialog = std::move(dialog);
        return shown;
    }
    template <typename T> T* child(const char* name)
    {
        T* found = m_dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char* name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }

    // The descriptions of the month's event log records of `logKind`.
    QStringList logged(const QString& logKind)
    {
        const auto records = installation.database().logTable().records(
            {logKind, installation.clock().today(), installation.clock().today(), false});
        QStringList descriptions;
        for (const LogRecord& record : records.value_or(QList<LogRecord>()))
            descriptions << record.pdxDesc;
        return descriptions;
    }

    TestInstallation installation;
    FtpServerFixture server;
    std::unique_ptr<DriveDialog> m_dialog;
};

class RemoteStoreDialogTest : public DriveDialogTest
{
protected:
    RemoteStoreDialogTest() : DriveDialogTest(false) {}
};

} // namespace

TEST_F(DriveDialogTest, uploadStartRunsOnceAndOnlyCancelOrTheCloseImageCloses)
{
    addStation(QStringLiteral("0001"));
    writeFile(installation.pollingFolder() + QStringLiteral("/Out/0001/Files/M-140305-0001.#CG"), "package");
    dlgUpload& dialog = open<dlgUpload>();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("[Tarnwick] - [Drive upload]"));
    EXPECT_TRUE(QFileInfo(installation.filePath(QStringLiteral("Data/Log/FtpLog"))).isDir());

    click("cxButton1");

    EXPECT_EQ(server.readFile(QStringLiteral("Polling/Out/0001/Files/M-140305-0001.#CG")),
              QByteArray("package"));
    EXPECT_TRUE(logged(LogKindUpload).contains(QStringLiteral("Start upload 0001(1)")));
    EXPECT_EQ(dialog.logWindow(), nullptr);
    EXPECT_FALSE(child<QPushButton>("cxButton1")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("cxButton2")->isEnabled());
    EXPECT_EQ(dialog.storeList().storeCount(), 1);
    EXPECT_TRUE(installation.messages().texts().isEmpty())
        << installation.messages().texts().join(u'\n').toStdString();

    dialog.reject();
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    click("cxButton2");
    EXPECT_FALSE(dialog.isVisible());
}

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
    server.writeFile(QStringLiteral("Polling"), "a file where the folder should be");
    dlgUpload& dialog = open<dlgUpload>();

    click("cxButton1");

    ASSERT_EQ(installation.messages().shown().size(), 1);
    EXPECT_EQ(installation.messages().shown().first().icon, MessageIcon::Error);
    EXPECT_FALSE(child<QPushButton>("cxButton1")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("cxButton2")->isEnabled());
    ASSERT_NE(dialog.logWindow(), nullptr);
    EXPECT_TRUE(dialog.logWindow()->logText().contains(QStringLiteral("disconnected.")));

    QTest::mouseClick(child<QToolButton>("ImageButtonClose"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(DriveDialogTest, aLogFolderThatCannotBeMadeLeavesTheListEmpty)
{
    addStation(QStringLiteral("0001"));
    writeFile(installation.filePath(QStringLiteral("Data/Log/FtpLog")), "a file where the folder should be");
    dlgDownload& dialog = open<dlgDownload>();
    ASSERT_EQ(installation.messages().texts().size(), 1);
    EXPECT_TRUE(installation.messages().texts().first().startsWith(QStringLiteral("Cannot create ")));
    EXPECT_EQ(dialog.storeList().storeCount(), 0);
    EXPECT_TRUE(dialog.isVisible());
}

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
    EXPECT_TRUE(child<QPushButton>("cxButton1")->isEnabled());
}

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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
    const DrawnColours colours = MeasureColours(DrawnImage(button));
    EXPECT_GE(colours.contrast(), 4.5) << colours.strongest.name().toStdString() << " on "
                                       << colours.background.name().toStdString();
}
