/*
 * Exercises the store properties dialog: how it loads a station's status, jobs, copy-from entry,
 * trusted keys and added stores, and what it writes back on OK, Cancel, "+" or failure. The
 * fixture seeds a region, a store type and three stores. Each test adds the station it needs,
 * opens dlgStoreProperties with a refresh callback that counts its calls, and clicks widgets found
 * by object name. Job choices are radio buttons named rb_<code>_<mode> inside row_<code> widgets
 * on JobPageView pages, so the helpers build those names from a job code and a mode. Parameterised
 * suites cover single-row saves, row visibility by store type, and what each installation kind
 * allows.
 */
#include "base/Ed25519.h"
#include "data/InstallationKeys.h"
#include "registry/JobPageView.h"
#include "registry/dlgCopyTo.h"
#include "registry/dlgStoreProperties.h"

#include "ModalScript.h"
#include "StationTestData.h"

#include "support/DrawnColours.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Pads the leading digits to the twenty-character status with fill: status("14", '0') gives "14"
// and eighteen '0's, and status("3", '9') gives "3" and nineteen '9's.
QString status(const char* digits, QChar fill)
{
    return s(digits).leftJustified(20, fill);
}

class StorePropertiesTest : public ::testing::Test
{
protected:
    // The identity is handed to StationTestData; the fixtures deriving from this class use the
    // default-constructed one. S01 gets region R1 and type T1, so the General page can show North
    // and Outlet for it.
    explicit StorePropertiesTest(const InstallationIdentity& identity = {}) : m_data(identity)
    {
        m_data.addRegion(s("R1"), s("North"));
        m_data.addStoreType(s("T1"), s("Outlet"));
        m_data.addStore(s("S01"), s("First store"), s("Premier"), s("R1"), s("T1"));
        m_data.addStore(s("S02"), s("Second store"), s("Deuxieme"));
        m_data.addStore(s("S03"), s("Third store"));
    }

    // The lambda counts refresh calls, which lets tests check that OK refreshes once and Cancel
    // not at all.
    std::unique_ptr<dlgStoreProperties> open(const QString& station = QStringLiteral("S01"))
    {
        return std::make_unique<dlgStoreProperties>(m_data.context(), station, [this] { ++m_refreshes; });
    }

    // Uses EXPECT rather than ASSERT so it can return a value; a missing widget fails the test and
    // yields null.
    template <typename T> static T* child(QWidget* window, const QString& name)
    {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // Builds the radio button name from code and mode, for example rb_REGION_AllIfChange.
    static QRadioButton* choice(QWidget* window, const char* code, const char* mode)
    {
        return child<QRadioButton>(window, s("rb_") + s(code) + QLatin1Char('_') + s(mode));
    }

    // Looks for any QAbstractButton, so it also clicks tool buttons such as btnPlus_<code> and the
    // ImageButtonClose picture.
    static void press(QWidget* window, const char* name)
    {
        auto* button = window->findChild<QAbstractButton*>(s(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }

    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // signal is emitted here to run whatever the dialog does when a store status is picked.
    static void chooseStoreStatus(QWidget* window, int index)
    {
        auto* combo = child<QComboBox>(window, s("cbStoreStatus"));
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    StationTestData m_data;
    int m_refreshes = 0;
};

} // namespace

// With status "14" and direction O, the dialog loads "Process Out Only", the store status at index
// 1 and the price level at index 4. COPY_FROM's S01 entry selects S02 in the copy-app picker,
// whose third column is headed Other Description.
TEST_F(StorePropertiesTest, generalPageShowsTheStationAndItsStore)
{
    m_data.addStation(s("S01"), s("O"), status("14", QLatin1Char('0')));
    m_data.ini().writeString(s("COPY_FROM"), s("S01"), s("S02"));
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), s("[Tarnwick] - [Store Properties][S01]"));
    EXPECT_EQ(child<QLabel>(dialog.get(), s("lblTitle"))->text(), dialog->windowTitle());
    EXPECT_EQ(child<QLineEdit>(dialog.get(), s("edtStore"))->text(), s("S01"));
    EXPECT_EQ(child<QLineEdit>(dialog.get(), s("edtDescription"))->text(), s("First store"));
    EXPECT_EQ(child<QLineEdit>(dialog.get(), s("edtRegion"))->text(), s("North"));
    EXPECT_EQ(child<QLineEdit>(dialog.get(), s("edtStoreType"))->text(), s("Outlet"));
    EXPECT_EQ(child<QComboBox>(dialog.get(), s("cbCopyApp"))->currentText(), s("S02"));
    EXPECT_EQ(child<QComboBox>(dialog.get(), s("cbProcessingRules"))->currentText(), s("Process Out Only"));
    EXPECT_EQ(child<QComboBox>(dialog.get(), s("cbPriceLevel"))->currentText(), s("Selected Price Level"));
    EXPECT_EQ(child<QComboBox>(dialog.get(), s("cbStoreStatus"))->currentText(),
              s("Remote Store - Inventory Posting"));
    auto* copyApp = child<QComboBox>(dialog.get(), s("cbCopyApp"));
    EXPECT_EQ(copyApp->count(), 3);
    EXPECT_EQ(copyApp->model()->headerData(2, Qt::Horizontal).toString(), s("Other Description"));
    EXPECT_EQ(child<QStackedWidget>(dialog.get(), s("PageControl"))->currentWidget()->objectName(),
              s("PageGeneral"));
    EXPECT_TRUE(m_data.messages().texts().isEmpty());
}

// The keys this installation trusts for the station's packages, by fingerprint; read-only.
TEST_F(StorePropertiesTest, generalPageShowsTheFingerprintsOfTheStationsTrustedKeys)
{
    m_data.addStation(s("S01"), s("T"), status("14", QLatin1Char('0')));
    m_data.addStation(s("S02"), s("T"), status("14", QLatin1Char('0')));
    // Trusts two keys for S01 in the installation's start folder before the dialog is opened, so
    // the dialog finds them when it loads.
    const InstallationKeys keys(m_data.context().values.startFolder);
    const QString first = keys.trustKey(s("S01"), QByteArray(32, '\x01'));
    const QString second = keys.trustKey(s("S01"), QByteArray(32, '\x02'));
    // trustKey returns the Ed25519 fingerprint of the raw 32-byte key.
    EXPECT_EQ(first, Ed25519::Fingerprint(QByteArray(32, '\x01')));

    auto trusted = open(s("S01"));
    auto* field = child<QLineEdit>(trusted.get(), s("edtTrustedKey"));
    // The field joins the fingerprints sorted and comma-separated, whatever order they were
    // trusted in.
    EXPECT_EQ(field->text(), std::min(first, second) + s(", ") + std::max(first, second));
    EXPECT_TRUE(field->isReadOnly());
    auto untrusted = open(s("S02"));
    // S02 has no trusted key, so its field reads "not trusted".
    EXPECT_EQ(child<QLineEdit>(untrusted.get(), s("edtTrustedKey"))->text(), s("not trusted"));
}

// Store status index 2 and price level index 3 become the first two status digits "23", followed
// by zeros; OK accepts the dialog and calls the refresh callback once.
TEST_F(StorePropertiesTest, savedMainStoreWithAllPriceLevelsGetsTwoDigitsAndZeros)
{
    m_data.addStation(s("S01"));
    auto dialog = open();
    child<QComboBox>(dialog.get(), s("cbStoreStatus"))->setCurrentIndex(2);
    child<QComboBox>(dialog.get(), s("cbPriceLevel"))->setCurrentIndex(3);
    press(dialog.get(), "btnOK");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_refreshes, 1);
    EXPECT_EQ(m_data.station(s("S01")), s("T|23") + QString(18, QLatin1Char('0')));
}

// An empty stored status leaves store status at index -1, and saving writes '9' for each unset
// choice, giving "99" followed by eighteen zeros.
TEST_F(StorePropertiesTest, choicesNotSetAreWrittenAsNine)
{
    m_data.addStation(s("S01"), s("T"), s(""));
    auto dialog = open();
    EXPECT_EQ(child<QComboBox>(dialog.get(), s("cbStoreStatus"))->currentIndex(), -1);
    press(dialog.get(), "btnOK");
    EXPECT_EQ(m_data.station(s("S01")), s("T|99") + QString(18, QLatin1Char('0')));
}

// Jobs in every mode, a SELPRC list, and a letter the row does not offer.
class StorePropertiesRoundTripTest : public StorePropertiesTest
{
protected:
    void SetUp() override
    {
        // Status "24" sets price level index 4, the selected price level, so the SELPRC list
        // "NORM,EM" loads into edtPriceLevelList.
        m_data.addStation(s("S01"), s("I"), status("24", QLatin1Char('0')));
        m_data.addJob(s("S01"), s("REGION"), s("I"));
        m_data.addJob(s("S01"), s("STOREX"), s("A"));
        m_data.addJob(s("S01"), s("TERMCL"), s("C")); // not offered: loads as None
        m_data.addJob(s("S01"), s("STOCKX"), s("C"));
        m_data.addJob(s("S01"), s("MEASUR"), s("I"));
        m_data.addJob(s("S01"), s("MSMLNK"), s("I"));
        m_data.addJob(s("S01"), s("PERIOD"), s("A"));
        m_data.addJob(s("S01"), s("RETURN"), s("A"));
        m_data.addJob(s("S01"), s("ADJUST"), s("C"));
        m_data.addJob(s("S01"), s("SETUPX"), s("A"));
        m_data.addRawJob(s("S01"), s("SELPRC"), s("DAT"), s("NORM,EM"), 0, s("Selected Price Level - Store"),
                         s("-"));
    }
};

TEST_F(StorePropertiesRoundTripTest, loadsEveryRowFromItsJob)
{
    auto dialog = open();
    EXPECT_TRUE(choice(dialog.get(), "REGION", "AllIfChange")->isChecked());
    EXPECT_TRUE(choice(dialog.get(), "STOREX", "All")->isChecked());
    EXPECT_TRUE(choice(dialog.get(), "TERMCL", "None")->isChecked());
    EXPECT_TRUE(choice(dialog.get(), "STOCKX", "Difference")->isChecked());
    EXPECT_TRUE(choice(dialog.get(), "MEASUR", "AllIfChange")->isChecked());
    EXPECT_TRUE(choice(dialog.get(), "PERIOD", "All")->isChecked());
    EXPECT_TRUE(choice(dialog.get(), "RETURN", "All")->isChecked());
    EXPECT_TRUE(choice(dialog.get(), "ADJUST", "Difference")->isChecked());
    EXPECT_TRUE(choice(dialog.get(), "SETUPX", "All")->isChecked());
    EXPECT_TRUE(choice(dialog.get(), "USERGR", "None")->isChecked());
    EXPECT_EQ(child<QLineEdit>(dialog.get(), s("edtPriceLevelList"))->text(), s("NORM,EM"));
    // The rows keep their captions: Stock AP 4 and 5 are RETURN and ADJUST.
    EXPECT_EQ(child<QWidget>(dialog.get(), s("row_RETURN"))->findChild<QLabel*>()->text(),
              s("4. Supplier Stock Return"));
    EXPECT_EQ(child<QWidget>(dialog.get(), s("row_ADJUST"))->findChild<QLabel*>()->text(),
              s("5. Stock Change"));
}

// OK rewrites the jobs from the rows, so TERMCL, whose letter C has no button on its row, is
// dropped, while every other job comes back unchanged, SELPRC included; the status stays I|24.
TEST_F(StorePropertiesRoundTripTest, okWithoutChangesWritesTheSameJobsButTheOneNotOffered)
{
    const QStringList before = m_data.jobs(s("S01"));
    auto dialog = open();
    press(dialog.get(), "btnOK");
    QStringList expected = before;
    expected.removeIf([](const QString& row) { return row.startsWith(s("TERMCL|")); });
    EXPECT_EQ(m_data.jobs(s("S01")), expected);
    EXPECT_EQ(m_data.station(s("S01")), s("I|24") + QString(18, QLatin1Char('0')));
}

// Cancel discards the page changes and the new processing rule: the dialog is rejected, nothing is
// refreshed, and nothing is written.
TEST_F(StorePropertiesRoundTripTest, cancelLeavesTheJobsAsTheyWere)
{
    const QStringList before = m_data.jobs(s("S01"));
    auto dialog = open();
    choice(dialog.get(), "REGION", "None")->click();
    choice(dialog.get(), "QUOTAT", "All")->click();
    child<QComboBox>(dialog.get(), s("cbProcessingRules"))->setCurrentIndex(0);
    press(dialog.get(), "btnCancel");
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(m_refreshes, 0);
    EXPECT_EQ(m_data.jobs(s("S01")), before);
    EXPECT_EQ(m_data.station(s("S01")), s("I|24") + QString(18, QLatin1Char('0')));
}

// The close picture rejects the dialog just as Cancel does, and the REGION change is not saved.
TEST_F(StorePropertiesRoundTripTest, closePictureActsAsCancel)
{
    const QStringList before = m_data.jobs(s("S01"));
    auto dialog = open();
    choice(dialog.get(), "REGION", "None")->click();
    press(dialog.get(), "ImageButtonClose");
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(m_data.jobs(s("S01")), before);
}

// With price level index 3 the SELPRC list stays empty on load, and OK writes no SELPRC job.
TEST_F(StorePropertiesRoundTripTest, priceLevelListIsLoadedOnlyForSelectedPriceLevel)
{
    m_data.stock(s("UPDATE POL_STATION SET P_STATUS = '23000000000000000000' WHERE P_STORE = 'S01'"));
    auto dialog = open();
    EXPECT_TRUE(child<QLineEdit>(dialog.get(), s("edtPriceLevelList"))->text().isEmpty());
    press(dialog.get(), "btnOK");
    EXPECT_FALSE(m_data.jobLetters(s("S01")).contains(s("SELPRC=-")));
}

// A row and mode to click on a station with no jobs, and the complete job rows expected after OK.
struct SaveCase
{
    const char* code;
    const char* mode;
    QStringList expected; // the station's jobs after OK
};

class StorePropertiesSaveTest : public StorePropertiesTest, public ::testing::WithParamInterface<SaveCase>
{
};

TEST_P(StorePropertiesSaveTest, chosenModeIsSavedWithTheCatalogValues)
{
    m_data.addStation(s("S01"));
    auto dialog = open();
    choice(dialog.get(), GetParam().code, GetParam().mode)->click();
    press(dialog.get(), "btnOK");
    EXPECT_EQ(m_data.jobs(s("S01")), GetParam().expected);
}

// The MEASUR row writes two jobs, MEASUR and MSMLNK, with the same letter; each row's job gets its
// catalog columns filled in.
INSTANTIATE_TEST_SUITE_P(
    Rows, StorePropertiesSaveTest,
    ::testing::Values(
        SaveCase{"MEASUR",
                 "AllIfChange",
                 {s("MEASUR|APP|MAS_MEASUREMENT|2|Measurement Maintenance|I"),
                  s("MSMLNK|APP|MAS_MEASUREMENT_LINK|2|Measurement Link Maintenance|I")}},
        SaveCase{"RETURN", "All", {s("RETURN|STK|STK_MLEDGER|11|Return Outwards Journal|A")}},
        SaveCase{"ADJUST", "Difference", {s("ADJUST|STK|STK_MLEDGER|11|Stock Adjustment Journal|C")}},
        SaveCase{"PERIOD", "All", {s("PERIOD|STK|STK_PERIOD_CLOSE|13|PERIOD Close Information|A")}},
        SaveCase{"FOREIGN", "All", {s("FOREIGN|APP|MAS_EXCHANGE|1|Currency Maintenance|A")}},
        SaveCase{"TMSLOG", "Difference", {s("TMSLOG|SYS|TMS_LOG|33|Time Management Log|C")}},
        SaveCase{"ROW14", "All", {}})); // "8. Sales Type" is bound to no job

// Price level index 4 with an empty list still writes a SELPRC row, with an empty list field.
TEST_F(StorePropertiesTest, selectedPriceLevelWithAnEmptyListWritesAnEmptySelprcRow)
{
    m_data.addStation(s("S01"));
    auto dialog = open();
    child<QComboBox>(dialog.get(), s("cbPriceLevel"))->setCurrentIndex(4);
    press(dialog.get(), "btnOK");
    EXPECT_EQ(m_data.jobs(s("S01")), QStringList({s("SELPRC|DAT||0|Selected Price Level - Store|-")}));
}

// The list is cut to forty characters: "NORM,EM,DEAL," is thirteen, so only twenty-seven of the
// forty X's are saved.
TEST_F(StorePropertiesTest, selectedPriceLevelFieldTakesFortyCharactersWithItsHint)
{
    m_data.addStation(s("S01"), s("T"), status("04", QLatin1Char('0')));
    auto dialog = open();
    auto* field = child<QLineEdit>(dialog.get(), s("edtPriceLevelList"));
    EXPECT_EQ(field->placeholderText(), s("NORM,EM,DEAL,CUSTOMER"));
    field->setText(s("NORM,EM,DEAL,") + QString(40, QLatin1Char('X')));
    press(dialog.get(), "btnOK");
    EXPECT_EQ(m_data.jobs(s("S01")),
              QStringList({s(
                  "SELPRC|DAT|NORM,EM,DEAL,XXXXXXXXXXXXXXXXXXXXXXXXXXX|0|Selected Price Level - Store|-")}));
}

TEST_F(StorePropertiesTest, columnHeadersChooseTheModeOnEveryRowThatOffersIt)
{
    m_data.addStation(s("S01"));
    auto dialog = open();
    JobPageView* otherSetup = dialog->jobPage(JobPage::OtherSetup);
    // isVisibleTo works although the dialog is never shown: it reports whether the row would show
    // along with its page.
    EXPECT_FALSE(otherSetup->findChild<QWidget*>(s("row_SETUPX"))->isVisibleTo(otherSetup));
    press(otherSetup, "hdrAll"); // the hidden file rows
    JobPageView* storeSetup = dialog->jobPage(JobPage::StoreSetup);
    press(storeSetup, "hdrAllIfChange");
    press(storeSetup, "hdrDifference"); // offered by no row of the page
    JobPageView* posMaintenance = dialog->jobPage(JobPage::PosMaintenance);
    press(posMaintenance, "hdrDifference"); // only "7. Sales Discount" offers it
    press(dialog.get(), "btnOK");
    EXPECT_EQ(m_data.jobLetters(s("S01")),
              QStringList({s("BARCOD=A"), s("REGION=I"), s("SALEDC=C"), s("SCALEX=A"), s("SETUPX=A"),
                           s("STORET=I"), s("STOREX=I"), s("TERMCL=I")}));
}

// The page label, the four header captions, the modes each row offers and where "+" appears all
// come from the catalog; POS Maintenance has ten catalog rows.
TEST_F(StorePropertiesTest, jobPagesAreBuiltFromTheCatalog)
{
    m_data.addStation(s("S01"));
    auto dialog = open();
    JobPageView* page = dialog->jobPage(JobPage::PosMaintenance);
    EXPECT_EQ(page->findChild<QLabel*>(s("lblPageName"))->text(), s("POS Maintenance"));
    QStringList headers;
    for (const char* name : {"hdrNone", "hdrDifference", "hdrAll", "hdrAllIfChange"})
        headers << child<QPushButton>(page, s(name))->text();
    EXPECT_EQ(headers, QStringList({s("None >"), s("Difference >"), s("All >"), s("All If Change >")}));
    // Each row offers the modes of its catalog row, and "+" only where it has a copy-to row.
    EXPECT_NE(page->findChild<QRadioButton*>(s("rb_PAYMEN_AllIfChange")), nullptr);
    EXPECT_EQ(page->findChild<QRadioButton*>(s("rb_PAYMEN_Difference")), nullptr);
    EXPECT_NE(page->findChild<QRadioButton*>(s("rb_SALEDC_Difference")), nullptr);
    EXPECT_NE(page->findChild<QToolButton*>(s("btnPlus_PAYMEN")), nullptr);
    EXPECT_EQ(page->findChild<QToolButton*>(s("btnPlus_SALEDC")), nullptr);
    EXPECT_EQ(page->catalogRows().size(), 10);
    EXPECT_EQ(dialog->jobPage(JobPage::PosSales)->findChild<QToolButton*>(s("btnPlus_SLSTRN")), nullptr);
    EXPECT_NE(dialog->jobPage(JobPage::OtherSetup)->findChild<QToolButton*>(s("btnPlus_SELPRC")), nullptr);
}

// Entering a row paints its Window colour with the highlight while its neighbour keeps the page
// colour; leaving restores the page colour.
TEST_F(StorePropertiesTest, rowUnderThePointerIsHighlighted)
{
    m_data.addStation(s("S01"));
    auto dialog = open();
    JobPageView* page = dialog->jobPage(JobPage::StoreSetup);
    auto* region = page->findChild<QWidget*>(s("row_REGION"));
    auto* store = page->findChild<QWidget*>(s("row_STOREX"));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(region, &enter);
    EXPECT_EQ(region->palette().color(QPalette::Window), QColor(0, 128, 192));
    EXPECT_EQ(store->palette().color(QPalette::Window), page->palette().color(QPalette::Window));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(region, &leave);
    EXPECT_EQ(region->palette().color(QPalette::Window), page->palette().color(QPalette::Window));
}

// Arrow keys in lstPages switch PageControl: down from General gives Store Setup and then Security
// Setup, the last entry is Other Setup, and one up from it is Staff Management.
TEST_F(StorePropertiesTest, pageListShowsThePageOfTheChosenName)
{
    m_data.addStation(s("S01"));
    auto dialog = open();
    dialog->show();
    auto* list = child<QListWidget>(dialog.get(), s("lstPages"));
    auto* pages = child<QStackedWidget>(dialog.get(), s("PageControl"));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(pages->currentWidget()->objectName(), s("PageStoreSetup"));
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(pages->currentWidget()->objectName(), s("PageSecuritySetup"));
    list->setCurrentRow(int(list->count()) - 1);
    EXPECT_EQ(pages->currentWidget()->objectName(), s("PageOtherSetup"));
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(pages->currentWidget()->objectName(), s("PageStaffManagement"));
}

// A stored status, an optional store status chosen after loading, the rows expected shown and
// hidden, and whether the added-store grid and navigator are enabled.
struct VisibilityCase
{
    const char* status;
    std::optional<int> chosen; // a store type picked after loading
    QStringList shown;
    QStringList hidden;
    bool addedStores;
};

class StorePropertiesVisibilityTest : public StorePropertiesTest,
                                      public ::testing::WithParamInterface<VisibilityCase>
{
};

// The first status digit picks the store type at load; chooseStoreStatus then switches it as a
// user would, and the rows and added-store controls follow the new choice.
TEST_P(StorePropertiesVisibilityTest, storeTypeDecidesRowsAndAddedStores)
{
    const VisibilityCase& c = GetParam();
    m_data.addStation(s("S01"), s("T"), status(c.status, QLatin1Char('0')));
    auto dialog = open();
    if (c.chosen)
        chooseStoreStatus(dialog.get(), *c.chosen);
    for (const QString& code : c.shown)
        EXPECT_FALSE(child<QWidget>(dialog.get(), s("row_") + code)->isHidden()) << code.toStdString();
    for (const QString& code : c.hidden)
        EXPECT_TRUE(child<QWidget>(dialog.get(), s("row_") + code)->isHidden()) << code.toStdString();
    EXPECT_EQ(child<QTableWidget>(dialog.get(), s("grdStoreAdd"))->isEnabled(), c.addedStores);
    EXPECT_EQ(child<QWidget>(dialog.get(), s("navStoreAdd"))->isEnabled(), c.addedStores);
}

// Added stores are enabled for stored "00" and "30" and for picked indices 0 and 3, and disabled
// for "10", "20" and picks 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    StoreTypes, StorePropertiesVisibilityTest,
    ::testing::Values(
        VisibilityCase{"00",
                       {},
                       {s("QUOTAT"), s("PURCHA"), s("MYMOVE"), s("REGION")},
                       {s("SLSTRN"), s("TMSLOG"), s("SETUPX")},
                       true},
        VisibilityCase{"10",
                       {},
                       {s("REGION"), s("STOCKX")},
                       {s("QUOTAT"), s("SUPPLI"), s("PERIOD"), s("ACTLOG")},
                       false},
        VisibilityCase{"20", {}, {s("QUOTAT"), s("SLSTRN"), s("TMSLOG")}, {s("SETUPX")}, false},
        VisibilityCase{"30", {}, {s("TMSLOG")}, {}, true},
        VisibilityCase{"10", 2, {s("QUOTAT"), s("SUPPLI"), s("PERIOD"), s("ACTLOG")}, {s("TMSLOG")}, false},
        VisibilityCase{"10", 3, {s("QUOTAT"), s("ACTLOG")}, {s("TMSLOG")}, true},
        VisibilityCase{"20", 0, {s("QUOTAT"), s("MYMOVE")}, {s("SLSTRN"), s("TMSLOG")}, true},
        VisibilityCase{"00", 1, {s("REGION")}, {s("QUOTAT"), s("SUPPLI"), s("MYMOVE"), s("SLSTRN")}, false}));

// QUOTAT's row is hidden under status "10", yet its job loads and OK writes it back, as it does
// SLSTRN's.
TEST_F(StorePropertiesTest, hiddenRowsAreStillLoadedAndSaved)
{
    m_data.addStation(s("S01"), s("T"), status("10", QLatin1Char('0')));
    m_data.addJob(s("S01"), s("QUOTAT"), s("C"));
    m_data.addJob(s("S01"), s("SLSTRN"), s("A"));
    auto dialog = open();
    press(dialog.get(), "btnOK");
    EXPECT_EQ(m_data.jobLetters(s("S01")), QStringList({s("QUOTAT=C"), s("SLSTRN=A")}));
}

// Deleting the station row after opening makes OK show the not-found error and keep the dialog
// open, with no refresh, no jobs and no COPY_FROM entry written.
TEST_F(StorePropertiesTest, disappearedStationIsNotFoundAndTheDialogStaysOpen)
{
    m_data.addStation(s("S01"));
    auto dialog = open();
    // Shown so that isVisible can later prove the dialog stayed open.
    dialog->show();
    m_data.stock(s("DELETE FROM POL_STATION WHERE P_STORE = 'S01'"));
    choice(dialog.get(), "REGION", "All")->click();
    press(dialog.get(), "btnOK");
    ASSERT_EQ(m_data.messages().shown().size(), 1);
    EXPECT_EQ(m_data.messages().shown().at(0).text,
              s("Station Code Not Found !\nPlease key in the valid station code."));
    EXPECT_EQ(m_data.messages().shown().at(0).icon, MessageIcon::Error);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(m_refreshes, 0);
    EXPECT_TRUE(m_data.jobs(s("S01")).isEmpty());
    EXPECT_FALSE(m_data.ini().keyExists(s("COPY_FROM"), s("S01")));
}

// With S01's job delete locked, OK reports the lock yet still accepts. The old REGION=A job, the
// all-zero status and the missing COPY_FROM entry show that neither the status, the jobs nor the
// configuration file was written.
TEST_F(StorePropertiesTest, failedJobDeleteShowsTheErrorSavesNothingAndStillCloses)
{
    m_data.addStation(s("S01"));
    m_data.addJob(s("S01"), s("REGION"), s("A"));
    m_data.lockDeletes(s("POL_STATION_JOB"), s("S01"));
    auto dialog = open();
    child<QComboBox>(dialog.get(), s("cbStoreStatus"))->setCurrentIndex(2);
    child<QComboBox>(dialog.get(), s("cbCopyApp"))->setEditText(s("S02"));
    choice(dialog.get(), "REGION", "AllIfChange")->click();
    press(dialog.get(), "btnOK");
    ASSERT_EQ(m_data.messages().shown().size(), 1);
    EXPECT_TRUE(m_data.messages().shown().at(0).text.contains(s("POL_STATION_JOB is locked")));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_data.jobLetters(s("S01")), QStringList({s("REGION=A")}));
    EXPECT_EQ(m_data.station(s("S01")), s("T|") + QString(20, QLatin1Char('0')));
    EXPECT_FALSE(m_data.ini().keyExists(s("COPY_FROM"), s("S01")));
}

// The picker starts empty because only S02 has a COPY_FROM entry; choosing S03 adds S01=S03 and
// leaves S02's entry as it was.
TEST_F(StorePropertiesTest, copyAppPickerWritesTheStationsCopyFromEntry)
{
    m_data.addStation(s("S01"));
    m_data.ini().writeString(s("COPY_FROM"), s("S02"), s("S03"));
    auto dialog = open();
    auto* copyApp = child<QComboBox>(dialog.get(), s("cbCopyApp"));
    EXPECT_TRUE(copyApp->currentText().isEmpty());
    copyApp->setCurrentIndex(copyApp->findText(s("S03")));
    press(dialog.get(), "btnOK");
    EXPECT_EQ(m_data.ini().readString(s("COPY_FROM"), s("S01"), s("<missing>")), s("S03"));
    EXPECT_EQ(m_data.ini().readString(s("COPY_FROM"), s("S02")), s("S03"));

    // An emptied picker writes an empty value.
    auto again = open();
    // A second dialog loads S03 back from the file.
    EXPECT_EQ(child<QComboBox>(again.get(), s("cbCopyApp"))->currentText(), s("S03"));
    child<QComboBox>(again.get(), s("cbCopyApp"))->setEditText(QString());
    press(again.get(), "btnOK");
    EXPECT_TRUE(m_data.ini().keyExists(s("COPY_FROM"), s("S01")));
    EXPECT_EQ(m_data.ini().readString(s("COPY_FROM"), s("S01"), s("<missing>")), QString());
}

// A station code containing '=' gets a disabled copy-app picker. Even with edit text set anyway,
// COPY_FROM keeps only its existing A key and value, while the station row itself is still saved
// as T|00 and zeros.
TEST_F(StorePropertiesTest, stationCodeThatCannotBeAKeyKeepsNoCopyFromEntry)
{
    m_data.addStore(s("A=B"), s("Odd"));
    m_data.addStation(s("A=B"));
    m_data.ini().writeString(s("COPY_FROM"), s("A"), s("S01"));
    auto dialog = open(s("A=B"));
    auto* copyApp = child<QComboBox>(dialog.get(), s("cbCopyApp"));
    EXPECT_FALSE(copyApp->isEnabled());
    copyApp->setEditText(s("S02"));
    press(dialog.get(), "btnOK");
    EXPECT_EQ(m_data.ini().readSectionKeys(s("COPY_FROM")), QStringList({s("A")}));
    EXPECT_EQ(m_data.ini().readString(s("COPY_FROM"), s("A")), s("S01"));
    EXPECT_EQ(m_data.station(s("A=B")), s("T|00") + QString(18, QLatin1Char('0')));
}

// Insert, Edit and Delete on the added-store grid post straight to the table, so the final Cancel
// of the dialog does not undo them.
TEST_F(StorePropertiesTest, addedStoresArePostedAtOnceWhateverTheDialogEndsWith)
{
    m_data.addStation(s("S01"));
    m_data.addAddedStore(s("S01"), s("S02"));
    auto dialog = open();
    auto* grid = child<QTableWidget>(dialog.get(), s("grdStoreAdd"));
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), s("STORE ADD"));
    ASSERT_EQ(grid->rowCount(), 1);
    auto* picker = child<QComboBox>(dialog.get(), s("cbStoreAdd"));
    EXPECT_EQ(picker->model()->headerData(0, Qt::Horizontal).toString(), s("CODE"));

    press(dialog.get(), "btnAddInsert");
    picker->setCurrentIndex(picker->findText(s("S03")));
    press(dialog.get(), "btnAddPost");
    EXPECT_EQ(m_data.addedStores(s("S01")), QStringList({s("S02"), s("S03")}));
    EXPECT_EQ(grid->rowCount(), 2);

    // The same store twice is refused by the table's key.
    press(dialog.get(), "btnAddInsert");
    picker->setCurrentIndex(picker->findText(s("S03")));
    press(dialog.get(), "btnAddPost");
    // The duplicate post shows one message, and the navigator's Cancel then drops the pending row.
    EXPECT_EQ(m_data.messages().shown().size(), 1);
    press(dialog.get(), "btnAddCancel");

    grid->selectRow(0); // S02
    press(dialog.get(), "btnAddEdit");
    picker->setCurrentIndex(picker->findText(s("S01")));
    press(dialog.get(), "btnAddPost");
    EXPECT_EQ(m_data.addedStores(s("S01")), QStringList({s("S01"), s("S03")}));

    grid->selectRow(1); // S03
    press(dialog.get(), "btnAddDelete");
    press(dialog.get(), "btnCancel");
    EXPECT_EQ(m_data.addedStores(s("S01")), QStringList({s("S01")}));
}

TEST_F(StorePropertiesTest, plusSavesTheStationAndHandsTheRowToCopyTo)
{
    m_data.addStation(s("S01"));
    auto dialog = open();
    choice(dialog.get(), "REGION", "AllIfChange")->click();
    choice(dialog.get(), "QUOTAT", "Difference")->click();
    ModalScript script;
    script.then<dlgCopyTo>([this](dlgCopyTo& copyTo) {
        EXPECT_EQ(copyTo.row().text(), s("REGION|SYS|MAS_REGION|1|Region Maintenance|I"));
        EXPECT_EQ(m_data.jobLetters(s("S01")), QStringList({s("QUOTAT=C"), s("REGION=I")}));
        copyTo.reject();
    });
    script.then<dlgCopyTo>([](dlgCopyTo& copyTo) {
        EXPECT_EQ(copyTo.row().text(), s("MYMOVE|STK|STK_MOVEMENT|12|MTD/YTD Stock Movement|N"));
        copyTo.reject();
    });
    script.then<dlgCopyTo>([](dlgCopyTo& copyTo) {
        EXPECT_EQ(copyTo.row().text(), s("SELPRC|DAT|NORM,EM|0|Selected Price Level - Store|-"));
        copyTo.reject();
    });
    press(dialog.get(), "btnPlus_REGION");
    press(dialog.get(), "btnPlus_MYMOVE");
    child<QLineEdit>(dialog.get(), s("edtPriceLevelList"))->setText(s("NORM,EM"));
    press(dialog.get(), "btnPlus_SELPRC");
    EXPECT_TRUE(script.finished());
    // Cancel after "+" keeps what "+" saved.
    press(dialog.get(), "btnCancel");
    EXPECT_EQ(m_data.jobLetters(s("S01")), QStringList({s("QUOTAT=C"), s("REGION=I")}));
}

// The save before copy-to fails on the locked job delete and shows one message, yet copy-to still
// opens with the current STOREX choice; the stored jobs stay REGION=A.
TEST_F(StorePropertiesTest, plusStillOpensCopyToWhenTheSaveFails)
{
    m_data.addStation(s("S01"));
    m_data.addJob(s("S01"), s("REGION"), s("A"));
    m_data.lockDeletes(s("POL_STATION_JOB"), s("S01"));
    auto dialog = open();
    choice(dialog.get(), "STOREX", "All")->click();
    ModalScript script;
    script.then<dlgCopyTo>([](dlgCopyTo& copyTo) {
        EXPECT_EQ(copyTo.row().text(), s("STOREX|SYS|MAS_STORE|1|Store Maintenance|A"));
        copyTo.reject();
    });
    press(dialog.get(), "btnPlus_STOREX");
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(m_data.messages().shown().size(), 1);
    EXPECT_EQ(m_data.jobLetters(s("S01")), QStringList({s("REGION=A")}));
}

// What the installation kind changes: the reset at opening, the General choices and the pages.
struct InstallationCase
{
    const char* name;
    InstallationIdentity identity;
    // The status written before opening; afterOpening is what the constructor leaves in the table,
    // and afterSave is what OK writes with no changes.
    QString stored;
    QString afterOpening;
    QString afterSave;
    // Whether each General combo box is enabled for this installation.
    bool storeStatus, priceLevel, processingRules;
    QStringList pages;
};

class StorePropertiesInstallationTest : public ::testing::TestWithParam<InstallationCase>
{
};

// Builds its own StationTestData per case, because the identity is fixed when the data is made; no
// refresh callback is passed.
TEST_P(StorePropertiesInstallationTest, opensSavesAndListsPagesAsTheInstallationAllows)
{
    const InstallationCase& c = GetParam();
    StationTestData data(c.identity);
    data.addStore(s("S01"), s("First store"));
    data.addStation(s("S01"), s("T"), c.stored);
    dlgStoreProperties dialog(data.context(), s("S01"));
    // Checked before any click, so a difference from stored was written by the constructor.
    EXPECT_EQ(data.station(s("S01")), s("T|") + c.afterOpening);
    EXPECT_EQ(dialog.findChild<QComboBox*>(s("cbStoreStatus"))->isEnabled(), c.storeStatus);
    EXPECT_EQ(dialog.findChild<QComboBox*>(s("cbPriceLevel"))->isEnabled(), c.priceLevel);
    EXPECT_EQ(dialog.findChild<QComboBox*>(s("cbProcessingRules"))->isEnabled(), c.processingRules);
    EXPECT_EQ(dialog.pageNames(), c.pages);
    dialog.findChild<QPushButton*>(s("btnOK"))->click();
    EXPECT_EQ(data.station(s("S01")), s("T|") + c.afterSave);
}

const QStringList MainStorePages = {s("General"),         s("Store Setup"),      s("Security Setup"),
                                    s("POS Maintenance"), s("Data Entry"),       s("Customer Profile"),
                                    s("Stock AR"),        s("Stock AP"),         s("Stock Movement"),
                                    s("POS Sales"),       s("Staff Management"), s("Other Setup")};

// InformationCenter opens "3" as "3" then nineteen 9s and saves "39" then zeros. RemoteStore
// resets "23" to twenty 9s at opening and saves "99". MainStore keeps "31" throughout, and an
// empty status stays empty until OK writes "99".
INSTANTIATE_TEST_SUITE_P(
    Kinds, StorePropertiesInstallationTest,
    ::testing::Values(InstallationCase{"MainStore",
                                       {true, s("HQ"), false, true},
                                       status("31", QLatin1Char('0')),
                                       status("31", QLatin1Char('0')),
                                       status("31", QLatin1Char('0')),
                                       true,
                                       true,
                                       true,
                                       MainStorePages},
                      InstallationCase{"InformationCenter",
                                       {true, s("HQ"), true, true},
                                       status("3", QLatin1Char('0')),
                                       status("3", QLatin1Char('9')),
                                       status("39", QLatin1Char('0')),
                                       true,
                                       false,
                                       false,
                                       {s("General")}},
                      InstallationCase{
                          "RemoteStore",
                          {false, s("S01"), false, true},
                          status("23", QLatin1Char('0')),
                          status("", QLatin1Char('9')),
                          status("99", QLatin1Char('0')),
                          false,
                          false,
                          true,
                          {s("General"), s("Stock AR"), s("Stock AP"), s("Stock Movement"), s("POS Sales")}},
                      InstallationCase{"RemoteStoreWithoutStockPosting",
                                       {false, s("S01"), false, false},
                                       s(""),
                                       s(""),
                                       status("99", QLatin1Char('0')),
                                       false,
                                       false,
                                       true,
                                       {s("General"), s("Stock AR"), s("Stock AP"), s("POS Sales")}},
                      InstallationCase{"RemoteInformationCenter",
                                       {false, s("S01"), true, false},
                                       status("12", QLatin1Char('0')),
                                       status("1", QLatin1Char('9')),
                                       status("19", QLatin1Char('0')),
                                       true,
                                       false,
                                       false,
                                       {s("General"), s("Stock AR"), s("Stock AP"), s("POS Sales")}}),
    [](const ::testing::TestParamInfo<InstallationCase>& info) { return std::string(info.param.name); });

// The reset made by the constructor is written at once, so cancelling and destroying the dialog
// leaves the 9-filled status in place.
TEST(StorePropertiesResetTest, resetAtOpeningStaysWhenTheDialogIsCancelled)
{
    StationTestData data({true, s("HQ"), true, true});
    data.addStore(s("S01"), s("First store"));
    data.addStation(s("S01"), s("T"), status("3", QLatin1Char('0')));
    {
        dlgStoreProperties dialog(data.context(), s("S01"));
        dialog.findChild<QPushButton*>(s("btnCancel"))->click();
    }
    EXPECT_EQ(data.station(s("S01")), s("T|") + status("3", QLatin1Char('9')));
}

// Replacing the configuration file with a folder of the same name makes its write fail: one error
// is shown and no COPY_FROM entry appears, while the REGION=A job chosen before is still saved.
TEST_F(StorePropertiesTest, configurationFileThatCannotBeWrittenDoesNotCostTheJobs)
{
    m_data.addStation(s("S01"));
    auto dialog = open();
    choice(dialog.get(), "REGION", "All")->click();
    child<QComboBox>(dialog.get(), s("cbCopyApp"))->setEditText(s("S02"));
    // A folder where the file should be cannot be written, whoever runs the test.
    const QString ini = m_data.ini().path();
    ASSERT_TRUE(QFile::remove(ini));
    ASSERT_TRUE(QDir().mkdir(ini));
    press(dialog.get(), "btnOK");
    ASSERT_EQ(m_data.messages().shown().size(), 1);
    EXPECT_EQ(m_data.messages().shown().at(0).icon, MessageIcon::Error);
    EXPECT_EQ(m_data.jobLetters(s("S01")), QStringList({s("REGION=A")}));
    EXPECT_FALSE(m_data.ini().keyExists(s("COPY_FROM"), s("S01")));
}

// The fields a clerk cannot change are drawn unlike those he can, and their text stays readable.
TEST_F(StorePropertiesTest, readOnlyFieldsLookReadOnly)
{
    m_data.addStation(s("S01"));
    auto dialog = open();
    dialog->show();
    auto* store = child<QLineEdit>(dialog.get(), s("edtStore"));
    ASSERT_TRUE(store->isReadOnly());
    // A plain editable field on the same parent, placed 40 pixels below edtStore, gives the
    // editable background to compare against.
    auto* editable = new QLineEdit(store->parentWidget());
    editable->setGeometry(store->geometry().translated(0, store->height() + 40));
    editable->show();
    const DrawnColours readOnly = MeasureColours(DrawnImage(store));
    EXPECT_NE(readOnly.background, MeasureColours(DrawnImage(editable)).background);
    // The read-only text must reach a contrast ratio of at least 4.5 against its drawn background.
    EXPECT_GE(readOnly.contrast(), 4.5);
    // The other read-only fields share edtStore's background.
    for (const char* name : {"edtDescription", "edtRegion", "edtStoreType"})
        EXPECT_EQ(MeasureColours(DrawnImage(child<QLineEdit>(dialog.get(), s(name)))).background, readOnly.background)
            << name;
}
