#include "sendout/dlgProcessOut.h"

#include "base/AppContext.h"
#include "chrome/DialogTitleBar.h"
#include "base/ProfileFile.h"
#include "data/DatabaseError.h"
#include "data/dmDatabase.h"
#include "log/dlgEvents.h"
#include "log/dlgMessage.h"
#include "registry/StationSql.h"
#include "sendout/SendOutDialogDates.h"
#include "sendout/SendOutRun.h"
#include "transfer_ui/StoreListPanel.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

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

dlgProcessOut::dlgProcessOut(AppContext& context, QWidget* parent) : QDialog(parent), m_context(context)
{
    buildWindow();
    m_run = std::make_unique<SendOutRun>(m_context, m_zero, *m_stores);
    m_run->setProgressHandler([this](const SendOutProgress& progress) { showProgress(progress); });
    FormCreate();
}

dlgProcessOut::~dlgProcessOut()
{
    // The run and the list read through the zero connections and the tables; both go first.
    m_run.reset();
    m_zero.close();
}

void dlgProcessOut::buildWindow()
{
    setObjectName(QStringLiteral("dlgProcessOut"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("[Tarnwick] - [Data Send Out]"));
    resize(792, 573);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    m_close = AddDialogTitleBar(this, outer, [this] { cxButton2Click(); }).close;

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
    outer->addWidget(range);

    m_stores = new StoreListPanel(m_context, TransferDialogKind::DataSendOut, this);
    const StoreListPanel::RunButtons buttons = m_stores->addRunButtons();
    m_start = buttons.start;
    m_cancel = buttons.cancel;
    m_log = buttons.log;
    outer->addWidget(m_stores, 1);

    // Where a run stands: the station of the list and the job being sent.
    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("lblProgress"));
    m_progress->setContentsMargins(8, 0, 8, 0);
    outer->addWidget(m_progress);

    connect(m_start, &QPushButton::clicked, this, &dlgProcessOut::cxButton1Click);
    connect(m_cancel, &QPushButton::clicked, this, &dlgProcessOut::cxButton2Click);
    connect(m_log, &QPushButton::clicked, this, &dlgProcessOut::cxButton5Click);
}

void dlgProcessOut::FormCreate()
{
    const QDate today = m_context.clock.today();
    m_dateFrom->setDate(today);
    m_dateTo->setDate(today);
    SendOutDialogDates dates;
    try {
        dates = ReadSendOutDialogDates(*m_context.values.mainIni, today);
    } catch (const ConversionError& error) {
        // As for every dialog: the error is shown and the rest of the preparation is skipped.
        m_context.messages.error(QString::fromUtf8(error.what()));
        return;
    }
    m_dateFrom->setDate(dates.dateFrom);
    m_dateTo->setDate(dates.dateTo);
    m_dateFrom->setEnabled(dates.dateFromEditable);
    m_stores->open();
}

QDate dlgProcessOut::dateFrom() const
{
    return m_dateFrom->date();
}

QDate dlgProcessOut::dateTo() const
{
    return m_dateTo->date();
}

void dlgProcessOut::cxButton1Click()
{
    if (m_running || !m_start->isEnabled())
        return;
    m_run->setDateRange(m_dateFrom->date(), m_dateTo->date());
    if (m_run->check() != SendOutStart::Ready)
        return;

    m_running = true;
    auto log = std::make_unique<dlgMessage>(m_context.database->logTable(), m_context.clock,
                                            m_context.messages, this);
    // Stays on until the dialog closes: the list after the run shows only the stations that send out.
    m_stores->setStationFilter(SendOutStationFilter());
    m_start->setEnabled(false);
    m_cancel->setEnabled(false);
    m_close->setEnabled(false);

    m_runFailed = !m_run->run(*log);

    m_running = false;
    m_close->setEnabled(true);
    m_cancel->setEnabled(true);
    m_cancel->setFocus();
    m_progress->clear();
    log.reset();
    try {
        m_stores->FillStoreList();
    } catch (const DatabaseError& error) {
        m_context.messages.error(error.message());
    }
    // Start stays disabled: one send-out per opening of the dialog.
}

void dlgProcessOut::cxButton2Click()
{
    if (m_running)
        return;
    m_closing = true;
    QDialog::reject();
}

void dlgProcessOut::cxButton5Click()
{
    ShowEventLog(m_context.database->logTable(), m_context.clock, m_context.messages, LogKindDataOut, this);
}

void dlgProcessOut::reject()
{
    // Escape and any other request to close are refused: Cancel is the way out.
    if (m_closing)
        QDialog::reject();
}

void dlgProcessOut::closeEvent(QCloseEvent* event)
{
    if (m_closing && !m_running)
        event->accept();
    else
        event->ignore();
}

void dlgProcessOut::showProgress(const SendOutProgress& progress)
{
    // Counted among the ticked stations, which are the ones the run works on; a tick changed during
    // the run counts from then on.
    const int number = m_stores->tickedCountUpTo(progress.row);
    QString text = QStringLiteral("Store %1 of %2: %3")
                       .arg(number)
                       .arg(std::max(number, m_stores->tickedCount()))
                       .arg(progress.station);
    if (!progress.job.isEmpty())
        text += QStringLiteral(" - ") + progress.job;
    m_progress->setText(text);
}

} // namespace tarnwick
