/*
 * Drives the Data in dialog through its child widgets, found by object name, against a test
 * installation set up as remote store K01. SetUp gives it two polling stations, HQ and S02, each
 * with a store row and the Files, Process and Updated folders under the polling In folder. The
 * setting and folder tests change the installation before openDialog, then check what the dialog
 * shows or reports as it opens. The run tests click the buttons and check labels, message texts
 * and the stock and store databases. The long run test queues timers before clicking Start so that
 * they fire inside the run's own event processing and can watch the dialog while the run is still
 * going on.
 */
#include "data/Query.h"
#include "log/dlgEvents.h"
#include "log/dlgMessage.h"
#include "sendin/SendInRun.h"
#include "sendin/dlgProcessIn.h"
#include "transfer_ui/StoreListPanel.h"

#include "support/PackageBuilder.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// A non-main installation whose own store is K01; the dialog names its SQL log folder
// DataIn_SQL_K01 after that store, as the first test and the folder test expect.
InstallationIdentity remoteStore()
{
    InstallationIdentity identity;
    identity.mainStore = false;
    identity.ownStore = QStringLiteral("K01");
    return identity;
}

class ProcessInDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // HQ is active and a default, while S02 has active flag O and is no default, so a fresh
        // dialog lists two stores with only HQ ticked, and after a run only HQ is left.
        addStation(QStringLiteral("HQ"), QStringLiteral("T"), QStringLiteral("T"));
        addStation(QStringLiteral("S02"), QStringLiteral("O"), QStringLiteral("F"));
    }

    // Writes the station into QDBStock with status 0000 and the store into QDBStore with its
    // default flag; the values go into the SQL unquoted, so the store codes given here must hold
    // no apostrophe.
    void addStation(const QString& store, const QString& active, const QString& byDefault)
    {
        m_installation.execute(
            QStringLiteral("QDBStock"),
            QStringLiteral(
                "INSERT INTO POL_STATION (P_STORE, P_ACTIVE, P_STATUS) VALUES ('%1', '%2', '0000')")
                .arg(store, active));
        m_installation.execute(
            QStringLiteral("QDBStore"),
            QStringLiteral("INSERT INTO MAS_STORE (M_CODE, M_DESC, M_DEFAULT) VALUES ('%1', 'Store', '%2')")
                .arg(store, byDefault));
        // The three subfolders a station's In folder needs; packages are dropped into Files, as
        // filesOf gives it.
        for (const char* part : {"Files", "Process", "Updated"})
            QDir().mkpath(m_installation.pollingFolder() + QStringLiteral("/In/") + store + QLatin1Char('/') +
                          QString::fromUtf8(part));
    }

    QString filesOf(const QString& store) const
    {
        return m_installation.pollingFolder() + QStringLiteral("/In/") + store + QStringLiteral("/Files");
    }

    // Builds a package for store K01 with one REGION catalog job that inserts region N1, and drops
    // it into HQ's Files folder, so a run with HQ ticked applies it.
    void writeRegionPackage()
    {
        PackageBuilder package(m_work.filePath(QStringLiteral("work")));
        package.addStation(QStringLiteral("K01"), QStringLiteral("0000"));
        package.addCatalogJob(QStringLiteral("K01"), QStringLiteral("REGION"), QStringLiteral("A"));
        package.execute(QStringLiteral("ZeroSys"),
                        QStringLiteral("INSERT INTO MAS_REGION (M_CODE) VALUES ('N1')"));
        package.write(filesOf(QStringLiteral("HQ")) + QStringLiteral("/R-140305-K01.#CG"));
    }

    std::unique_ptr<dlgProcessIn> openDialog()
    {
        auto dialog = std::make_unique<dlgProcessIn>(m_installation.context());
        dialog->show();
        return dialog;
    }

    // A missing widget fails the test with its name, but the lookup still returns null to the
    // caller.
    template <class T> static T* child(QWidget& parent, const char* name)
    {
        T* found = parent.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Scratch folder for the package builder's work files.
    TempFolder m_work;
    TestInstallation m_installation{remoteStore()};
};

// EXCLUDE_PLU_COST set to 1 shows as a ticked box that cannot be changed; opening the dialog also
// creates the SQL log folder for store K01.
TEST_F(ProcessInDialogTest, showsTheSettingWithoutLettingItChange)
{
    m_installation.ini().writeString(QStringLiteral("GENERAL"), QStringLiteral("EXCLUDE_PLU_COST"),
                                     QStringLiteral("1"));
    auto dialog = openDialog();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("[Tarnwick] - [Data in]"));
    auto* box = child<QCheckBox>(*dialog, "cbPluCOST");
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(box->text(), QStringLiteral("Excl Stock's Cost"));
    EXPECT_EQ(dialog->stores().storeCount(), 2);
    EXPECT_TRUE(child<QLabel>(*dialog, "lblStation")->text().isEmpty());
    EXPECT_TRUE(QFileInfo(m_installation.filePath(QStringLiteral("Data/Log/DataIn_SQL_K01"))).isDir());
}

TEST_F(ProcessInDialogTest, startWithoutATickDoesNothing)
{
    auto dialog = openDialog();
    dialog->stores().untickAll();
    child<QPushButton>(*dialog, "cxButton1")->click();
    // No log window opens, Start stays enabled and no station gets a process-in date.
    EXPECT_EQ(dialog->findChild<dlgMessage*>(), nullptr);
    EXPECT_TRUE(child<QPushButton>(*dialog, "cxButton1")->isEnabled());
    EXPECT_FALSE(
        m_installation
            .scalar(QStringLiteral("QDBStock"),
                    QStringLiteral("SELECT COUNT(*) FROM POL_STATION WHERE P_PROCESS_IN IS NOT NULL"))
            .toBool());
}

TEST_F(ProcessInDialogTest, startAppliesThePackagesOnceAndListsTheStationsThatTakeDataIn)
{
    writeRegionPackage();
    auto dialog = openDialog();
    ASSERT_EQ(dialog->stores().tickedCount(), 1); // HQ is ticked by default

    // The progress lines as the run last showed them, and after the run.
    const char* lines[] = {"lblStation", "lblStoreProgress", "lblPackage", "lblJob"};
    // One slot per label in lines; a sample only overwrites a slot with non-empty text, so each
    // slot keeps the last text the run showed even after the dialog clears the labels.
    QStringList shown(4);
    QTimer watch;
    // Interval 0 fires each time the event loop gets to run, which during the run is whenever the
    // dialog processes events.
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, dialog.get(), [&] {
        for (int i = 0; i < 4; ++i) {
            const QString text = child<QLabel>(*dialog, lines[i])->text();
            if (!text.isEmpty())
                shown[i] = text;
        }
    });
    watch.start();

    bool closeRefused = false;
    // Queued before Start is clicked, so it fires only once the run processes events, while
    // isRunning is true.
    QTimer::singleShot(0, dialog.get(), [&] {
        // While the run goes on: neither Cancel nor the close image nor a close request ends it.
        EXPECT_TRUE(dialog->isRunning());
        EXPECT_FALSE(child<QPushButton>(*dialog, "cxButton2")->isEnabled());
        child<QToolButton>(*dialog, "ImageButtonClose")->click();
        dialog->close();
        closeRefused = dialog->isVisible();
    });
    child<QPushButton>(*dialog, "cxButton1")->click();

    EXPECT_TRUE(closeRefused);
    EXPECT_EQ(
        m_installation.scalar(QStringLiteral("QDBStore"), QStringLiteral("SELECT M_CODE FROM MAS_REGION"))
            .toString(),
        QStringLiteral("N1"));
    // HQ's station gets 2014-03-05 as its process-in date, matching the 140305 in the package
    // name.
    EXPECT_EQ(m_installation
                  .scalar(QStringLiteral("QDBStock"),
                          QStringLiteral("SELECT P_PROCESS_IN FROM POL_STATION WHERE P_STORE = 'HQ'"))
                  .toDate(),
              QDate(2014, 3, 5));
    watch.stop();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("HQ"), QStringLiteral("Store 1 of 1: HQ"),
                                  QStringLiteral("Package 1 of 1: R-140305-K01.#CG"),
                                  QStringLiteral("REGION - Region Maintenance")}));
    // Lines of a finished run are not left to read as one still going on.
    for (const char* line : lines)
        EXPECT_TRUE(child<QLabel>(*dialog, line)->text().isEmpty()) << line;
    EXPECT_EQ(dialog->findChild<dlgMessage*>(), nullptr); // the log window closes with the run
    // After a run Start stays disabled and Cancel becomes the way to close.
    EXPECT_FALSE(child<QPushButton>(*dialog, "cxButton1")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(*dialog, "cxButton2")->isEnabled());
    EXPECT_EQ(dialog->stores().storeCount(), 1); // S02 only sends out
    EXPECT_EQ(dialog->stores().storeCode(0), QStringLiteral("HQ"));

    // Escape does not close the dialog after a run; only the Cancel button does.
    dialog->reject(); // Escape
    EXPECT_TRUE(dialog->isVisible());
    child<QPushButton>(*dialog, "cxButton2")->click();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ProcessInDialogTest, aRunThatEndsInAnErrorLeavesOnlyTheCloseImage)
{
    // An empty polling path makes the run fail at once with one message.
    m_installation.ini().writeString(QStringLiteral("GENERAL"), QStringLiteral("POLLING_PATH"), QString());
    auto dialog = openDialog();
    child<QPushButton>(*dialog, "cxButton1")->click();

    EXPECT_EQ(m_installation.messages().texts(),
              QStringList{QStringLiteral("No polling folder is set (POLLING_PATH)")});
    // Unlike after a good run, the log window stays open and both buttons are left disabled.
    EXPECT_NE(dialog->findChild<dlgMessage*>(), nullptr);
    EXPECT_FALSE(child<QPushButton>(*dialog, "cxButton1")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*dialog, "cxButton2")->isEnabled());
    child<QToolButton>(*dialog, "ImageButtonClose")->click();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ProcessInDialogTest, aSqlLogFolderThatCannotBeMadeLeavesTheDialogIncomplete)
{
    // A plain file under the SQL log folder's name keeps the folder from being made, so the dialog
    // reports it and fills no store list.
    QDir().mkpath(m_installation.filePath(QStringLiteral("Data/Log")));
    QFile blocker(m_installation.filePath(QStringLiteral("Data/Log/DataIn_SQL_K01")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto dialog = openDialog();
    EXPECT_EQ(m_installation.messages().texts(),
              QStringList{QStringLiteral("Cannot create ") + blocker.fileName()});
    EXPECT_EQ(dialog->stores().storeCount(), 0);
}

TEST_F(ProcessInDialogTest, logShowsTheDataInEvents)
{
    auto dialog = openDialog();
    QString title;
    // Queued before the click; the log viewer runs modally inside the click, so this fires within
    // it, reads the viewer's title and closes it so the click can return.
    QTimer::singleShot(0, dialog.get(), [&] {
        if (QWidget* viewer = QApplication::activeModalWidget()) {
            title = viewer->windowTitle();
            viewer->close();
        }
    });
    child<QPushButton>(*dialog, "cxButton5")->click();
    EXPECT_EQ(title, QStringLiteral("[Tarnwick] - [DataIn log ]"));
}

} // namespace
