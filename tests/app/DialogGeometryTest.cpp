/*
 * Checks each of the four transfer dialogs at normal and at 1.5 times the font size, making sure
 * that the dialog and its named controls stay inside the screen's available area while the file
 * panels open and close. Make builds the dialog for a kind. ScaledFont swaps the application font
 * for one test run and puts it back afterwards. outside reports the first rectangle or control
 * that falls out of place. The test seeds a test installation with one station and its store, then
 * opens the dialog. It clicks btnDetails twice and checks placement and widths after each click,
 * then checks that no message was shown.
 */
#include "drive/dlgDownload.h"
#include "drive/dlgUpload.h"
#include "sendin/dlgProcessIn.h"
#include "sendout/dlgProcessOut.h"

#include "support/TestInstallation.h"

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {


// Builds the dialog class for each TransferDialogKind on the given context; these four kinds are
// the first axis of the parameter grid at the end of the file.
std::unique_ptr<QDialog> Make(TransferDialogKind kind, AppContext& context)
{
    switch (kind) {
    case TransferDialogKind::DataSendOut:
        return std::make_unique<dlgProcessOut>(context);
    case TransferDialogKind::DataSendIn:
        return std::make_unique<dlgProcessIn>(context);
    case TransferDialogKind::Upload:
        return std::make_unique<dlgUpload>(context);
    case TransferDialogKind::Download:
        return std::make_unique<dlgDownload>(context);
    }
    // Reached only for a kind that none of the cases names; the caller then gets an empty pointer.
    return {};
}

// The application font scaled for the test's life, as a 150 % display setting scales text.
class ScaledFont
{
public:
    explicit ScaledFont(double scale) : m_original(QApplication::font())
    {
        QFont scaled = m_original;
        // The point size is multiplied, so a 9 pt font at scale 1.5 becomes 13.5 pt; setPointSizeF
        // keeps the fractional size.
        scaled.setPointSizeF(m_original.pointSizeF() * scale);
        QApplication::setFont(scaled);
    }
    // Restoring in the destructor puts the font back even when an ASSERT leaves the test body
    // early, so the next parameter run starts from the unscaled font.
    ~ScaledFont() { QApplication::setFont(m_original); }

private:
    QFont m_original;
};

// Each parameter is a pair of dialog kind and font scale.
class DialogGeometryTest : public ::testing::TestWithParam<std::tuple<TransferDialogKind, double>>
{
protected:
    // Where the dialog or one of its controls lies outside the screen's available area; empty when
    // nothing does.
    static QString outside(const QDialog& dialog)
    {
        // availableGeometry leaves out screen space that the desktop reserves, such as a taskbar,
        // and frameGeometry includes the window frame, so the whole visible window must fit.
        const QRect area = dialog.screen()->availableGeometry();
        const QRect frame = dialog.frameGeometry();
        if (!area.contains(frame))
            return QStringLiteral("dialog %1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
        // Controls that are missing or hidden are skipped, so one list serves all four dialogs
        // even though each has only some of these names.
        for (const char* name : {"ImageButtonClose", "btnDetails", "ListRegion", "ListViewStore", "cxButton2",
                                 "FileListBox1", "FileListBox2"}) {
            const auto* control = dialog.findChild<QWidget*>(QString::fromLatin1(name));
            if (control == nullptr || !control->isVisible())
                continue;
            // mapTo gives the control's top-left corner in dialog coordinates, so a control nested
            // in panels is compared against the dialog's own rectangle and not against its
            // parent's.
            const QRect placed(control->mapTo(&dialog, QPoint(0, 0)), control->size());
            if (!dialog.rect().contains(placed))
                return QString::fromLatin1(name);
        }
        return {};
    }
};

} // namespace

TEST_P(DialogGeometryTest, staysInsideTheScreenWithTheFilePanelsOpenAndClosed)
{
    const auto [kind, fontScale] = GetParam();
    // The font is scaled before the dialog is built, so its layout is computed with the larger
    // text.
    ScaledFont font(fontScale);
    TestInstallation installation;
    // Gives the stock database one station, S01, marked 'T', and the store database a row for the
    // same code before the dialog is made.
    installation.execute(QStringLiteral("QDBStock"),
                         QStringLiteral("INSERT INTO POL_STATION (P_STORE, P_ACTIVE) VALUES ('S01', 'T')"));
    installation.execute(QStringLiteral("QDBStore"),
                         QStringLiteral("INSERT INTO MAS_STORE (M_CODE, M_DESC) VALUES ('S01', 'North')"));
    std::unique_ptr<QDialog> dialog = Make(kind, installation.context());
    dialog->show();
    // The geometry is read only after the window has been exposed on screen; ASSERT ends the run
    // here if that never happens.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_EQ(outside(*dialog).toStdString(), "");
    // The width with the panels closed is the baseline for both later width checks.
    const int closedWidth = dialog->width();

    auto* details = dialog->findChild<QPushButton*>(QStringLiteral("btnDetails"));
    ASSERT_NE(details, nullptr);
    QTest::mouseClick(details, Qt::LeftButton);
    // Lets the layout change from the click take effect before anything is measured.
    QApplication::processEvents();
    auto* right = dialog->findChild<QListWidget*>(QStringLiteral("FileListBox2"));
    ASSERT_TRUE(right->isVisible());
    EXPECT_EQ(outside(*dialog).toStdString(), "");
    // The list gives its width to the panels: the dialog grows no more than they need.
    EXPECT_EQ(dialog->width(), std::max(closedWidth, dialog->minimumSizeHint().width()));
    // The panels are there to be read: each gets a useful width, and the list keeps some.
    EXPECT_GE(right->width(), 120);
    EXPECT_GE(dialog->findChild<QTreeWidget*>(QStringLiteral("ListViewStore"))->width(), 240);

    // A second click on the same button hides the panels again.
    QTest::mouseClick(details, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(right->isVisible());
    EXPECT_EQ(outside(*dialog).toStdString(), "");
    // Closing the panels must not leave the dialog wider than it was before they opened.
    EXPECT_LE(dialog->width(), closedWidth);

    // An error shown by the dialog would appear in the installation's message record.
    EXPECT_TRUE(installation.messages().shown().isEmpty());
}

// Four kinds times two font scales gives eight test instances.
INSTANTIATE_TEST_SUITE_P(
    TransferDialogs, DialogGeometryTest,
    ::testing::Combine(::testing::Values(TransferDialogKind::DataSendOut, TransferDialogKind::DataSendIn,
                                         TransferDialogKind::Upload, TransferDialogKind::Download),
                       ::testing::Values(1.0, 1.5)));
