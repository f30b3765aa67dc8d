/*
 * Drives the send-out dialog on a test installation with two stations and checks what a user sees
 * and can do: title, labels, date defaults, the store list, and the Start, Cancel, Log and close
 * buttons. Before every test the fixture writes each station into the station, store and
 * station-job tables. S001 is active, ticked by default and has one REGION job, while S002 is only
 * listed. Start returns only after the run has ended, so a zero-interval timer inspects the dialog
 * while the run is in progress. Outcomes are read from the package file, the event log table and
 * the installation's recorded messages.
 */
#include "base/StringUtils.h"
#include "log/EventLogTable.h"
#include "log/dlgEvents.h"
#include "log/dlgMessage.h"
#include "registry/JobCatalog.h"
#include "registry/StationJobs.h"
#include "sendout/dlgProcessOut.h"
#include "transfer_ui/StoreListPanel.h"

#include "support/TestInstallation.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

QString q(const char* text)
{
    // Shorthand that turns a UTF-8 literal into a QString for the Qt calls below.
    return QString::fromUtf8(text);
}

// The main store HQ on 5 March 2014 with station S001 (ticked by default, one job) and S002, which
// only receives.
class ProcessOutDialogTest : public ::testing::Test
{
protected:
    void addStation(const char* code, const char* active, const char* byDefault)
    {
        // The station row gets the given active flag and a fixed status string; the MAS_STORE
        // row's M_DEFAULT decides whether the list ticks the station by default.
        m_installation.execute(q("QDBStock"),
                               q("INSERT INTO POL_STATION (P_STORE, P_ACTIVE, P_STATUS) VALUES "
                                 "('%1', '%2', '00000000000000000000')")
                                   .arg(q(code), q(active)));
        m_installation.execute(q("QDBStore"), q("INSERT INTO MAS_STORE (M_CODE, M_DESC, M_DEFAULT) VALUES "
                                                "('%1', 'Store', '%2')")
                                                  .arg(q(code), q(byDefault)));
        // The row is built from the catalog's REGION entry in mode A, so table and description
        // follow the catalog; the result of FindCatalogJob is dereferenced, so REGION must exist
        // there.
        const StationJobRow job = JobRowFor(q(code), *FindCatalogJob(q("REGION")), q("A"));
        // Text values go through QuotedSql and the file number is inserted as a bare number.
        m_installation.execute(q("QDBStock"),
                               q("INSERT INTO POL_STATION_JOB (P_STORE, P_FILE, P_TYPE, P_TABLE, P_FILENO, "
                                 "P_DESC, P_STATUS) VALUES (%1, %2, %3, %4, %5, %6, %7)")
                                   .arg(QuotedSql(job.store), QuotedSql(job.file), QuotedSql(job.type),
                                        QuotedSql(job.table), QString::number(job.fileNumber),
                                        QuotedSql(job.description), QuotedSql(job.status)));
    }

    void SetUp() override
    {
        // S001 is ticked by default; S002 is listed but unticked, so a run does not count it.
        addStation("S001", "T", "T");
        addStation("S002", "I", "F");
    }

    std::unique_ptr<dlgProcessOut> open()
    {
        auto dialog = std::make_unique<dlgProcessOut>(m_installation.context());
        // Showing the dialog lets the visibility checks and the close behaviour work as they would
        // for a user.
        dialog->show();
        return dialog;
    }

    template <typename T> static T* child(QWidget* window, const char* name)
    {
        // A missing child records a non-fatal failure naming the widget, and the test continues.
        T* found = window->findChild<T*>(q(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QString package() const
    {
        // The package the run writes for S001 on 5 March 2014; its existence tells whether a run
        // took place.
        return m_installation.pollingFolder() + q("/Out/S001/Files/M-140305-S001.#CG");
    }

    TestInstallation m_installation;
};

TEST_F(ProcessOutDialogTest, showsItsTitleDatesAndButtons)
{
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), q("[Tarnwick] - [Data Send Out]"));
    EXPECT_EQ(child<QGroupBox>(dialog.get(), "grpDateRange")->title(), q("Data Set In Difference Mode"));
    QStringList labels;
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(q("Date From :")));
    EXPECT_TRUE(labels.contains(q("To : (File Date)")));
    EXPECT_EQ(child<QPushButton>(dialog.get(), "cxButton1")->text(), q("Start"));
    EXPECT_EQ(child<QPushButton>(dialog.get(), "cxButton2")->text(), q("Cancel"));
    EXPECT_EQ(child<QPushButton>(dialog.get(), "cxButton5")->text(), q("Log"));
    auto* from = child<QDateEdit>(dialog.get(), "dtpDateFrom");
    EXPECT_EQ(from->date(), QDate(2014, 3, 5));
    EXPECT_EQ(from->displayFormat(), q("dd/MM/yyyy"));
    EXPECT_TRUE(from->isEnabled());
    EXPECT_EQ(child<QDateEdit>(dialog.get(), "dtpDateTo")->date(), QDate(2014, 3, 5));
    // The list shows every station until a run has filtered it.
    EXPECT_EQ(dialog->storeList().storeCount(), 2);
    EXPECT_TRUE(dialog->storeList().isTicked(0));
    EXPECT_FALSE(dialog->storeList().isTicked(1));
}

TEST_F(ProcessOutDialogTest, dateFromStartsChangedDaysBackAndIsLockedUnlessAllowed)
{
    // The value has spaces around the number, so the dialog must trim it: 5 March minus 3 days
    // gives 2 March. A CHANGED_DAYS_TF of 0 locks the From date.
    m_installation.ini().writeString(q("GENERAL"), q("CHANGED_DAYS"), q(" 3 "));
    m_installation.ini().writeString(q("GENERAL"), q("CHANGED_DAYS_TF"), q("0"));
    auto dialog = open();
    auto* from = child<QDateEdit>(dialog.get(), "dtpDateFrom");
    EXPECT_EQ(from->date(), QDate(2014, 3, 2));
    EXPECT_FALSE(from->isEnabled());
}

TEST_F(ProcessOutDialogTest, aChangedDaysThatIsNoNumberIsShownOnceAndTheListStaysEmpty)
{
    m_installation.ini().writeString(q("GENERAL"), q("CHANGED_DAYS"), q("three"));
    auto dialog = open();
    // A value that is not a number gives exactly one message and an empty store list, instead of a
    // fallback day count.
    EXPECT_EQ(m_installation.messages().shown().size(), 1);
    EXPECT_EQ(dialog->storeList().storeCount(), 0);
}

TEST_F(ProcessOutDialogTest, startRunsOnceAndTheListThenShowsTheStationsThatSendOut)
{
    // Gives REGION a date-update row before the run; a package for S001 is expected afterwards.
    m_installation.execute(q("QDBStock"), q("INSERT INTO MAS_DATE_UPDATE (M_FILE) VALUES ('REGION')"));
    auto dialog = open();
    auto* start = child<QPushButton>(dialog.get(), "cxButton1");
    auto* cancel = child<QPushButton>(dialog.get(), "cxButton2");

    // What the run looks like from the dialog once it works on the first station.
    bool seenRunning = false;
    // Each flag starts at the opposite of its expected value, so the assertions fail if the
    // watcher never fires.
    bool cancelEnabled = true;
    bool logWindowShown = false;
    QString progress;
    QTimer watch;
    watch.setInterval(0);
    // Runs on every event-loop pass during the run until the log window is visible and the
    // progress label has text, then samples the state once and stops.
    QObject::connect(&watch, &QTimer::timeout, dialog.get(), [&] {
        const auto* log = dialog->findChild<dlgMessage*>();
        const QString text = child<QLabel>(dialog.get(), "lblProgress")->text();
        if (log == nullptr || !log->isVisible() || text.isEmpty())
            return;
        watch.stop();
        seenRunning = dialog->running();
        cancelEnabled = cancel->isEnabled();
        logWindowShown = true;
        progress = text;
        // Neither Cancel nor a request to close stops the run.
        dialog->cxButton2Click();
        dialog->close();
    });
    watch.start();
    start->click();

    EXPECT_TRUE(seenRunning);
    EXPECT_FALSE(cancelEnabled);
    EXPECT_TRUE(logWindowShown);
    // Counted among the ticked stations: S002 is in the list but not ticked.
    EXPECT_TRUE(progress.startsWith(q("Store 1 of 1: S001"))) << progress.toStdString();
    EXPECT_TRUE(QFileInfo::exists(package()));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->running());
    EXPECT_FALSE(start->isEnabled());
    EXPECT_TRUE(cancel->isEnabled());
    // After the run the log window no longer exists as a child; it is not merely hidden.
    EXPECT_EQ(dialog->findChild<dlgMessage*>(), nullptr);
    // The run's station filter stays on.
    ASSERT_EQ(dialog->storeList().storeCount(), 1);
    EXPECT_EQ(dialog->storeList().storeCode(0), q("S001"));
    // The run's records went to the month's event log.
    const EventLogFilter today{q("DataOut"), QDate(2014, 3, 5), QDate(2014, 3, 5)};
    EXPECT_GT(m_installation.database().logTable().records(today).value_or(QList<LogRecord>()).size(), 0);

    // A second Start does nothing.
    QFile::remove(package());
    dialog->cxButton1Click();
    EXPECT_FALSE(QFileInfo::exists(package()));

    // Once the run is over, Cancel works and closes the dialog as rejected.
    cancel->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(ProcessOutDialogTest, aWrongDateRangeLeavesStartEnabled)
{
    auto dialog = open();
    // A From date one day after the To date gives exactly one error message; Start stays enabled
    // and no package is written.
    child<QDateEdit>(dialog.get(), "dtpDateFrom")->setDate(QDate(2014, 3, 6));
    dialog->cxButton1Click();
    ASSERT_EQ(m_installation.messages().shown().size(), 1);
    EXPECT_EQ(m_installation.messages().shown().first().text,
              q("Date Range Defined Error !\nPlease re-define the date range again."));
    EXPECT_TRUE(child<QPushButton>(dialog.get(), "cxButton1")->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(package()));
}

TEST_F(ProcessOutDialogTest, closesOnlyThroughCancelOrTheCloseImage)
{
    auto dialog = open();
    // Neither close() nor reject() hides the dialog; only the close image button does.
    dialog->close();
    dialog->reject();
    EXPECT_TRUE(dialog->isVisible());
    child<QToolButton>(dialog.get(), "ImageButtonClose")->click();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ProcessOutDialogTest, logShowsTheSendOutEventsModally)
{
    auto dialog = open();
    QString title;
    // Log opens the event viewer modally, so the click blocks; a queued single shot reads the
    // title of the active modal widget and closes it so the click can return.
    QTimer::singleShot(0, dialog.get(), [&] {
        if (auto* viewer = qobject_cast<dlgEvents*>(QApplication::activeModalWidget())) {
            title = viewer->windowTitle();
            viewer->close();
        }
    });
    child<QPushButton>(dialog.get(), "cxButton5")->click();
    EXPECT_EQ(title, q("[Tarnwick] - [DataOut log ]"));
}

} // namespace
