/*
 * Extends a transfer dialog with a Stock EOD panel (button and date picker), a path label and two
 * progress lines, all placed below the store list. The panel and path label start hidden, and only
 * showStockEod, which subclasses call, reveals them. During a run, bytesMoved and stationFinished
 * fill the bytes and stations lines, and afterRun empties both. A click on Stock EOD locks the
 * dialog, has the DriveRun do the stock end-of-day transfer over the store list, then unlocks it
 * whether the transfer returns or throws.
 */
#include "drive/DriveDialog.h"

#include "base/ProgramValues.h"
#include "drive/DriveRun.h"
#include "drive/DriveSettings.h"
#include "transfer_ui/StoreListPanel.h"

#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace tarnwick {

DriveDialog::DriveDialog(AppContext& context, std::unique_ptr<DriveRun> run, TransferDialogKind kind,
                         const QString& objectName, const QString& title, QWidget* parent)
    : TransferDialog(context, std::move(run), kind, objectName, title, parent)
{
    // One row carries the panel and the path label; the label gets stretch 1, so it takes whatever
    // width the panel leaves.
    auto* eodRow = new QHBoxLayout;
    eodRow->setContentsMargins(8, 0, 8, 0);
    m_stockEodPanel = new QFrame(this);
    m_stockEodPanel->setObjectName(QStringLiteral("PanelStockEod"));
    auto* panelLayout = new QHBoxLayout(m_stockEodPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    m_stockEodButton = new QPushButton(QStringLiteral("Stock EOD"), m_stockEodPanel);
    m_stockEodButton->setObjectName(QStringLiteral("btnStockEod"));
    // Drawn flat by the style sheet, so the orange stays as given and the black caption reads on it.
    m_stockEodButton->setStyleSheet(QStringLiteral("QPushButton { background: #FF8000; color: black; font-weight: bold; "
                                                   "border: 1px solid #804000; border-radius: 3px; padding: 3px 10px; }"));
    m_stockEodDate = new QDateEdit(m_stockEodPanel);
    m_stockEodDate->setObjectName(QStringLiteral("dtStockEod"));
    m_stockEodDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_stockEodDate->setCalendarPopup(true);
    panelLayout->addWidget(m_stockEodButton);
    panelLayout->addWidget(m_stockEodDate);
    m_stockEodPath = new QLabel(this);
    m_stockEodPath->setObjectName(QStringLiteral("lblStockEodPath"));
    m_stockEodPath->setStyleSheet(QStringLiteral("color: grey;"));
    eodRow->addWidget(m_stockEodPanel);
    eodRow->addWidget(m_stockEodPath, 1);
    addBelowList(eodRow);
    m_bytes = new QLabel(this);
    m_bytes->setObjectName(QStringLiteral("lblBytes"));
    m_bytes->setContentsMargins(8, 0, 8, 0);
    addBelowList(m_bytes);
    m_stations = new QLabel(this);
    m_stations->setObjectName(QStringLiteral("lblStations"));
    m_stations->setContentsMargins(8, 0, 8, 0);
    addBelowList(m_stations);
    // These two stay hidden until showStockEod; the bytes and stations labels stay visible but
    // show nothing until a run reports.
    m_stockEodPanel->hide();
    m_stockEodPath->hide();
    connect(m_stockEodButton, &QPushButton::clicked, this, &DriveDialog::btnStockEodClick);
}

DriveDialog::~DriveDialog() = default;

QString DriveDialog::bytesText() const
{
    return m_bytes->text();
}

void DriveDialog::bytesMoved(qint64 done, qint64 total)
{
    // Between two packages the client also walks, lists and renames, which move nothing worth
    // showing: the line keeps the last package until the next one moves.
    if (done <= 0 && total <= 0)
        return;
    // The C locale keeps the decimal point and unit names fixed whatever the system locale is.
    const QLocale locale = QLocale::c();
    const auto size = [&locale](qint64 bytes) {
        return locale.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
    };
    // Traditional format counts in 1024s: done 1258291 and total 20971520 give "1.2 MB of 20.0
    // MB"; a total of 0 with bytes moved shows only "1.2 MB".
    m_bytes->setText(total > 0 ? size(done) + QStringLiteral(" of ") + size(total) : size(done));
}

QString DriveDialog::stationsText() const
{
    return m_stations->text();
}

void DriveDialog::stationFinished(int done, int count, const QString& station)
{
    (void)station;
    // Only the counts reach the line; the station's name is not shown.
    m_stations->setText(QStringLiteral("%1 of %2 stations done").arg(done).arg(count));
}

void DriveDialog::afterRun()
{
    m_bytes->clear();
    m_stations->clear();
}

DriveRun& DriveDialog::driveRun()
{
    // Relies on the run passed to the constructor, which is typed as a DriveRun.
    return static_cast<DriveRun&>(transferRun());
}

void DriveDialog::showStockEod(bool panel, bool datePicker, bool pathLabel)
{
    m_stockEodPanel->setVisible(panel);
    m_stockEodDate->setVisible(datePicker);
    // The path is read again from the main ini on every call, and the text is set even when the
    // label stays hidden.
    m_stockEodPath->setText(ReadStockEodPath(*m_context.values.mainIni));
    m_stockEodPath->setVisible(pathLabel);
}

bool DriveDialog::stockEodPanelShown() const
{
    // isHidden reads the widget's own flag, so the answer holds even while the dialog itself is
    // not on screen.
    return !m_stockEodPanel->isHidden();
}

bool DriveDialog::stockEodPathShown() const
{
    return !m_stockEodPath->isHidden();
}

QString DriveDialog::stockEodPathText() const
{
    return m_stockEodPath->text();
}

QDate DriveDialog::stockEodDate() const
{
    return m_stockEodDate->date();
}

void DriveDialog::setStockEodDate(const QDate& day)
{
    m_stockEodDate->setDate(day);
}

void DriveDialog::setStockEodClient(const QString& program)
{
    driveRun().setStockEodClient(program);
}

void DriveDialog::btnStockEodClick()
{
    // The flag stops a second click that arrives while the transfer lets events through; running()
    // covers an ordinary run in progress.
    if (running() || m_stockEodRunning)
        return;
    m_stockEodRunning = true;
    lockForRun(); // the transfer lets the window handle events: Cancel must not close it meanwhile
    beforeRun();  // the day chosen in the panel
    // Unlocking and clearing the flag happen on both paths; the exception still reaches the
    // caller.
    try {
        driveRun().runStockEod(storeList());
    } catch (...) {
        unlockAfterRun();
        m_stockEodRunning = false;
        throw;
    }
    unlockAfterRun();
    m_stockEodRunning = false;
}

} // namespace tarnwick
