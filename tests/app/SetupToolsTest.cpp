/*
 * Tests of the setup dialog, driven through its named widgets and checked against what it writes
 * to Tarnwick.ini. Each test calls open, which writes Register.ini (and Tarnwick.ini when given)
 * into a temporary folder, loads the program values from that folder and builds the dialog on a
 * fresh AppContext. The tests then click, type or call okClick, and read values back with key.
 * Widgets are looked up by object name through child, so renaming a widget breaks these tests.
 */
#include "app/dlgSetupTools.h"

#include "support/FixedClock.h"
#include "support/ScriptedMessageService.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

class SetupToolsTest : public ::testing::Test
{
protected:
    // Tarnwick.ini is written only when mainIni has content, so a call with one argument starts
    // the dialog from an empty main file. m_values and m_context are rebuilt on every call, which
    // lets one test open the dialog several times.
    std::unique_ptr<dlgSetupTools> open(const QByteArray& registerIni, const QByteArray& mainIni = {})
    {
        m_folder.write(QStringLiteral("Register.ini"), registerIni);
        if (!mainIni.isEmpty())
            m_folder.write(QStringLiteral("Tarnwick.ini"), mainIni);
        m_values = LoadProgramValues(m_folder.path(), {});
        m_context = std::make_unique<AppContext>(AppContext{m_values, m_messages, m_clock});
        return std::make_unique<dlgSetupTools>(*m_context);
    }

    // Returns "<missing>" for an absent key, so a test can tell a key never written from one
    // written empty, e.g. STOCK_EOD_PATH "" against POS_TIME_ATTENDANCE.
    QString key(const char* section, const char* name) const
    {
        return m_values.mainIni->readString(QString::fromLatin1(section), QString::fromLatin1(name),
                                            QStringLiteral("<missing>"));
    }

    // A missing widget is reported with its name as a non-fatal failure, and whatever findChild
    // returned is passed back.
    template <typename T>
    static T* child(QWidget* window, const QString& name)
    {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    TempFolder m_folder;
    ScriptedMessageService m_messages;
    FixedClock m_clock;
    ProgramValues m_values;
    std::unique_ptr<AppContext> m_context;
};

// The checkboxes that opening the dialog at an information center is expected to disable.
const QStringList LockedAtInformationCenter = {
    QStringLiteral("POS_CLOSEINFO"), QStringLiteral("POS_PAYMENT"), QStringLiteral("POS_PAYSUMM"),
    QStringLiteral("POS_SALESDTL"),  QStringLiteral("POS_TRANSVOID"), QStringLiteral("POS_SALES"),
    QStringLiteral("ALWAYS_PRIOR_MONTH_OUT"), QStringLiteral("PROCESS_OUT_HQ_MOVEMENT")};

// Register.ini names a main store with no INFORMATION_CENTER key; the next test shows that
// INFORMATION_CENTER=0 changes the outcome. The Tarnwick.ini checks run after Cancel, so the
// cleared sales keys and POLLING_PATH must already be written when the dialog opens.
TEST_F(SetupToolsTest, openingAtAnInformationCenterSwitchesSalesOffEvenWhenCancelled)
{
    auto dialog = open("[STORE]\nMAIN_STORE=Y\n",
                       "[SALES_TRANSACTION]\nPOS_SALES=1\nPOS_PAYMENT=1\nALWAYS_PRIOR_MONTH_OUT=1\n"
                       "[STOCK_MOVEMENT]\nPROCESS_OUT_HQ_MOVEMENT=1\n");
    QTest::mouseClick(child<QPushButton>(dialog.get(), QStringLiteral("btnCancel")), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);

    // POS_TIME_ATTENDANCE is absent from both files and from the locked list, yet is expected as
    // "0"; at a remote store it stays unwritten.
    for (const char* name : {"POS_CLOSEINFO", "POS_PAYMENT", "POS_PAYSUMM", "POS_SALESDTL", "POS_TRANSVOID",
                             "POS_SALES", "POS_TIME_ATTENDANCE"})
        EXPECT_EQ(key("SALES_TRANSACTION", name), QStringLiteral("0")) << name;
    EXPECT_EQ(key("STOCK_MOVEMENT", "PROCESS_OUT_HQ_MOVEMENT"), QStringLiteral("0"));
    // ALWAYS_PRIOR_MONTH_OUT is disabled like the others but keeps its stored 1, and its box stays
    // checked.
    EXPECT_EQ(key("SALES_TRANSACTION", "ALWAYS_PRIOR_MONTH_OUT"), QStringLiteral("1")); // locked, not cleared
    EXPECT_EQ(key("GENERAL", "POLLING_PATH"), QDir::toNativeSeparators(m_folder.path() + QStringLiteral("/Data/Tarnwick/")));

    for (const QString& name : LockedAtInformationCenter) {
        auto* box = child<QCheckBox>(dialog.get(), QStringLiteral("chk") + name);
        EXPECT_FALSE(box->isEnabled()) << name.toStdString();
    }
    EXPECT_FALSE(child<QCheckBox>(dialog.get(), QStringLiteral("chkPOS_SALES"))->isChecked());
    EXPECT_TRUE(child<QCheckBox>(dialog.get(), QStringLiteral("chkALWAYS_PRIOR_MONTH_OUT"))->isChecked());
    EXPECT_TRUE(child<QCheckBox>(dialog.get(), QStringLiteral("chkSUPPLIER_LINK"))->isEnabled());
    EXPECT_TRUE(child<QGroupBox>(dialog.get(), QStringLiteral("grpCLEAR_CHILD"))->isEnabled());
}

// A main store with INFORMATION_CENTER=0: the Data In groups are disabled, while the sales keys
// stay editable and keep their stored values.
TEST_F(SetupToolsTest, aMainStoreThatIsNoInformationCenterLocksTheDataInOptions)
{
    auto dialog = open("[STORE]\nMAIN_STORE=Y\nINFORMATION_CENTER=0\n", "[SALES_TRANSACTION]\nPOS_SALES=1\n");
    EXPECT_FALSE(child<QGroupBox>(dialog.get(), QStringLiteral("grpCLEAR_DATA_FIRST"))->isEnabled());
    EXPECT_FALSE(child<QGroupBox>(dialog.get(), QStringLiteral("grpCLEAR_CHILD"))->isEnabled());
    EXPECT_TRUE(child<QCheckBox>(dialog.get(), QStringLiteral("chkPOS_SALES"))->isEnabled());
    EXPECT_TRUE(child<QCheckBox>(dialog.get(), QStringLiteral("chkPOS_SALES"))->isChecked());
    EXPECT_EQ(key("SALES_TRANSACTION", "POS_SALES"), QStringLiteral("1"));
}

// One expected Tarnwick.ini entry: section, key and the exact text it must hold.
struct WrittenKey
{
    const char* section;
    const char* key;
    const char* value;
};

// A remote store with no Tarnwick.ini. Pressing OK must write each default in its stored form:
// flags as "Y"/"N" for some keys and as "1"/"0" for others.
TEST_F(SetupToolsTest, okWithoutChangesWritesEveryKeyInItsWrittenForm)
{
    auto dialog = open("[STORE]\nMAIN_STORE=N\n");
    QTest::mouseClick(child<QPushButton>(dialog.get(), QStringLiteral("btnOK")), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    const WrittenKey expected[] = {
        {"GENERAL", "CHANGED_DAYS", "0"},          {"GENERAL", "CHANGED_DAYS_TF", "1"},
        {"GENERAL", "STOCK_EOD_PATH", ""},         {"GENERAL", "SUPPLIER_LINK", "N"},
        {"MEMORY", "GetDiskFreeSpaceA", "N"},      {"GENERAL", "STOCK_EOD", "N"},
        {"CONFIRMATION", "CONFIRM_REMOVE", "N"},   {"CONFIRMATION", "TEXT_DELETE_SUPP_STK_CUST", "#"},
        {"CONFIRMATION", "CONFIRM_DELETE_SUPP_STK_CUST", "N"},
        {"GENERAL", "CLEAR_DATA_FIRST", "N"},      {"GENERAL", "CLEAR_CHILD", "N"},
        {"GENERAL", "EXCLUDE_PLU_COST", "0"},
        {"GENERAL", "EXCLUDE_PLU_FIELD", "M_UNITCOST,M_ORDERCOST,M_LOCALCOST,M_UPDATE_COST,M_UNITCOST_OLD,M_UNITCOST_FROM,M_SHELF"},
        {"SALES_TRANSACTION", "POS_SALES", "0"},   {"SALES_TRANSACTION", "ALWAYS_PRIOR_MONTH_OUT", "0"},
        {"STOCK_MOVEMENT", "PROCESS_OUT_HQ_MOVEMENT", "0"}, {"GENERAL", "OUTLET_FILE_PRESET", ""},
        {"FTP", "USER_NAME", "administrator"},     {"FTP", "PASSWORD", "7395028461"},
        {"FTP", "ROOT", ""},                        {"FTP", "USED_PASSIVE", "1"},
        {"FTP", "CREATE_LOG_FILE", "1"},           {"FTP", "REPLACE_LOCAL_EXISTS_FILE", "1"},
        {"FTP", "DELETE_FTP_FILE_AFTER_RECEIVED", "1"}, {"FTP", "USE_TLS", "0"}};
    for (const WrittenKey& k : expected)
        EXPECT_EQ(key(k.section, k.key), QString::fromLatin1(k.value)) << k.key;
    // Only checked for being present and non-empty, because its value is not fixed by this test.
    EXPECT_FALSE(key("FTP", "SERVER_HOSTNAME").isEmpty());
    EXPECT_EQ(key("SALES_TRANSACTION", "POS_TIME_ATTENDANCE"), QStringLiteral("<missing>")); // remote: never written
}

// The stored value "Y" survives OK, but lowercase "y" comes back as "N", so only an exact "Y"
// counts as set. The box is disabled, so the kept value comes from the file, not from a click.
TEST_F(SetupToolsTest, aRemoteStoreKeepsItsLockedSupplierLink)
{
    for (const auto& [stored, written] : {std::pair{"Y", "Y"}, std::pair{"y", "N"}}) {
        auto dialog = open("[STORE]\nMAIN_STORE=N\n", QByteArray("[GENERAL]\nSUPPLIER_LINK=") + stored + "\n");
        EXPECT_FALSE(child<QCheckBox>(dialog.get(), QStringLiteral("chkSUPPLIER_LINK"))->isEnabled());
        dialog->okClick();
        EXPECT_EQ(key("GENERAL", "SUPPLIER_LINK"), QString::fromLatin1(written)) << stored;
    }
}

// The values in the file do not match the forms the controls expect. CHANGED_DAYS_TF=x and
// USED_PASSIVE=Y both show unchecked and are written "0", while CLEAR_CHILD=Y selects the Yes
// radio button.
TEST_F(SetupToolsTest, controlsShowTheFileAndOkWritesWhatWasTyped)
{
    auto dialog = open("[STORE]\nMAIN_STORE=N\n",
                       "[GENERAL]\nCHANGED_DAYS_TF=x\nCLEAR_CHILD=Y\nCHANGED_DAYS=abc\n[FTP]\nUSED_PASSIVE=Y\nPASSWORD=pw\n");
    EXPECT_FALSE(child<QCheckBox>(dialog.get(), QStringLiteral("chkCHANGED_DAYS_TF"))->isChecked());
    EXPECT_FALSE(child<QCheckBox>(dialog.get(), QStringLiteral("chkUSED_PASSIVE"))->isChecked());
    auto* clearChild = child<QGroupBox>(dialog.get(), QStringLiteral("grpCLEAR_CHILD"));
    EXPECT_TRUE(clearChild->findChild<QRadioButton*>(QStringLiteral("rbYes"))->isChecked());
    auto* password = child<QLineEdit>(dialog.get(), QStringLiteral("edtPASSWORD"));
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->text(), QStringLiteral("pw"));

    auto* days = child<QLineEdit>(dialog.get(), QStringLiteral("edtCHANGED_DAYS"));
    EXPECT_EQ(days->text(), QStringLiteral("abc"));
    QTest::mouseClick(child<QToolButton>(dialog.get(), QStringLiteral("btnDaysUp")), Qt::LeftButton);
    // The up button changes the field only when it holds a number: "abc" stays, and "3" becomes
    // "4" after one click.
    EXPECT_EQ(days->text(), QStringLiteral("abc")); // not a number: left as typed
    days->setText(QStringLiteral("3"));
    QTest::mouseClick(child<QToolButton>(dialog.get(), QStringLiteral("btnDaysUp")), Qt::LeftButton);
    child<QCheckBox>(dialog.get(), QStringLiteral("chkSTOCK_EOD"))->setChecked(true);
    dialog->okClick();
    EXPECT_EQ(key("GENERAL", "CHANGED_DAYS"), QStringLiteral("4"));
    EXPECT_EQ(key("GENERAL", "STOCK_EOD"), QStringLiteral("Y"));
    EXPECT_EQ(key("GENERAL", "CHANGED_DAYS_TF"), QStringLiteral("0"));
    EXPECT_EQ(key("FTP", "USED_PASSIVE"), QStringLiteral("0"));
}

// Rows of lstPages map to pages of PageControl: row 0 is PageGeneral, row 1 PageConfirmation and
// row 4 PageCloudDriveSetup. Both the keyboard and setCurrentRow change the page.
TEST_F(SetupToolsTest, thePageListChoosesThePage)
{
    auto dialog = open("[STORE]\nMAIN_STORE=N\n");
    auto* pages = child<QStackedWidget>(dialog.get(), QStringLiteral("PageControl"));
    auto* list = child<QListWidget>(dialog.get(), QStringLiteral("lstPages"));
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("PageGeneral"));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("PageConfirmation"));
    list->setCurrentRow(4);
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("PageCloudDriveSetup"));
    EXPECT_FALSE(child<QCheckBox>(dialog.get(), QStringLiteral("chkCONFIRM_DELETE_SUPP_STK_CUST"))->isVisibleTo(dialog.get()));
}

} // namespace

// A list longer than its box shows its beginning, where a clerk starts reading.
TEST_F(SetupToolsTest, aLongExcludedFieldListShowsItsStart)
{
    // The dialog must be shown, with its events processed, before widths and fontMetrics reflect
    // the real layout.
    auto dialog = open("[STORE]\nMAIN_STORE=Y\n");
    dialog->show();
    child<QListWidget>(dialog.get(), QStringLiteral("lstPages"))->setCurrentRow(3); // "Data In"
    QApplication::processEvents();
    auto* fields = child<QLineEdit>(dialog.get(), QStringLiteral("edtEXCLUDE_PLU_FIELD"));
    ASSERT_TRUE(fields->isVisible());
    // Makes sure the text is wider than the field; otherwise a cursor at 0 would prove nothing.
    ASSERT_GT(fields->fontMetrics().horizontalAdvance(fields->text()), fields->width());
    EXPECT_EQ(fields->cursorPosition(), 0);
    // Extends the check to every line edit in the dialog, across all pages.
    for (auto* edit : dialog->findChildren<QLineEdit*>())
        EXPECT_EQ(edit->cursorPosition(), 0) << edit->objectName().toStdString();
}
