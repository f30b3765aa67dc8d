#include "sendout/dlgProcessOut.h"

#include "sendout/SendOutRun.h"
#include "transfer_ui/StoreListPanel.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace tarnwick {

namespace {

const QString DateFormat = QStringLiteral("dd/MM/yyyy");

QDateEdit* dateEdit(const QString& name, QWidget* parent)
{
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(DateFormat);
    edit->setCalendarPopup(true);
    return edit;
}

} // namespace

dlgProcessOut::dlgProcessOut(AppContext& context, QWidget* parent)
    : TransferDialog(context, std::make_unique<SendOutRun>(context.values, *context.database, context.clock),
                     TransferDialogKind::DataSendOut, QStringLiteral("dlgProcessOut"),
                     QStringLiteral("[Tarnwick] - [Data Send Out]"), parent)
{
    // A failed run ends like a good one here: the list is read again and Cancel closes.
    setKeepLogAfterFailure(false);

    auto* range = new QGroupBox(QStringLiteral("Data Set In Difference Mode"), this);
    range->setObjectName(QStringLiteral("grpDateRange"));
    auto* rangeRow = new QHBoxLayout(range);
    m_dateFrom = dateEdit(QStringLiteral("dtpDateFrom"), range);
    m_dateTo = dateEdit(QStringLiteral("dtpDateTo"), range);
    rangeRow->addWidget(new QLabel(QStringLiteral("Date From :"), range));
    rangeRow->addWidget(m_dateFrom);
    rangeRow->addSpacing(16);
    rangeRow->addWidget(new QLabel(QStringLiteral("To : (File Date)"), range));
    rangeRow->addWidget(m_dateTo);
    rangeRow->addStretch();
    insertAboveList(range);

    // Where a run stands: the station of the list and the job being sent.
    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("lblProgress"));
    m_progress->setContentsMargins(8, 0, 8, 0);
    addBelowList(m_progress);

    FormCreate();
}

dlgProcessOut::~dlgProcessOut() = default;

SendOutRun& dlgProcessOut::sendOutRun()
{
    return static_cast<SendOutRun&>(transferRun());
}

void dlgProcessOut::FormCreate()
{
    // As for every dialog: an error is shown and the rest of the preparation is skipped; the dates
    // then stay on today.
    openRun();
    const SendOutDialogDates& dates = sendOutRun().openingDates();
    m_dateFrom->setDate(dates.dateFrom);
    m_dateTo->setDate(dates.dateTo);
    m_dateFrom->setEnabled(dates.dateFromEditable);
}

QDate dlgProcessOut::dateFrom() const
{
    return m_dateFrom->date();
}

QDate dlgProcessOut::dateTo() const
{
    return m_dateTo->date();
}

bool dlgProcessOut::startAllowed()
{
    sendOutRun().setDateRange(m_dateFrom->date(), m_dateTo->date());
    return sendOutRun().check(storeList(), m_context.messages) == SendOutStart::Ready;
}

void dlgProcessOut::beforeRun()
{
    sendOutRun().setDateRange(m_dateFrom->date(), m_dateTo->date());
}

void dlgProcessOut::afterRun()
{
    m_progress->clear();
}

void dlgProcessOut::stationStarted(int number, int count, const QString& station)
{
    m_station = QStringLiteral("Store %1 of %2: %3").arg(number).arg(count).arg(station);
    m_progress->setText(m_station);
}

void dlgProcessOut::stationFinished(int done, int count, const QString& station)
{
    (void)station;
    // Side by side the stations taken run ahead of those done: the line says how far the run got.
    m_progress->setText(QStringLiteral("%1 of %2 stores done").arg(done).arg(count));
}

void dlgProcessOut::stepStarted(const QString& text)
{
    m_progress->setText(m_station + QStringLiteral(" - ") + text);
}

} // namespace tarnwick
