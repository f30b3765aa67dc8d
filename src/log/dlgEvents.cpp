#include "log/dlgEvents.h"

#include "base/Clock.h"
#include "base/MessageService.h"
#include "log/EventLogModel.h"
#include "log/EventLogTable.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tarnwick {

namespace {
const QString WindowColour = QStringLiteral("#004080");
const QString PickerFormat = QStringLiteral("dd/MM/yyyy");
constexpr int CellPadding = 8;
} // namespace

dlgEvents::dlgEvents(EventLogTable& table, const Clock& clock, MessageService& messages, QWidget* parent)
    : QDialog(parent), m_table(table), m_messages(messages)
{
    buildWindow();
    m_dateFrom->setDate(clock.today());
    m_dateTo->setDate(clock.today());
}

dlgEvents::~dlgEvents() = default;

void dlgEvents::buildWindow()
{
    setObjectName(QStringLiteral("dlgEvents"));
    resize(800, 560);
    setStyleSheet(QStringLiteral("QDialog#dlgEvents { background: %1; } "
                                 "QDialog#dlgEvents > QLabel, QDialog#dlgEvents QCheckBox { color: white; }")
                      .arg(WindowColour));

    auto* fromCaption = new QLabel(QStringLiteral("Date From :"), this);
    m_dateFrom = new QDateEdit(this);
    m_dateFrom->setObjectName(QStringLiteral("DateFrom"));
    auto* toCaption = new QLabel(QStringLiteral("Date To :"), this);
    m_dateTo = new QDateEdit(this);
    m_dateTo->setObjectName(QStringLiteral("DateTo"));
    for (QDateEdit* picker : {m_dateFrom, m_dateTo}) {
        picker->setDisplayFormat(PickerFormat);
        picker->setCalendarPopup(true);
    }

    m_applyFilter = new QPushButton(QStringLiteral("..."), this);
    m_applyFilter->setObjectName(QStringLiteral("btnFilter"));
    m_applyFilter->setFixedWidth(32);
    connect(m_applyFilter, &QPushButton::clicked, this, &dlgEvents::applyFilter);

    m_errorsOnly = new QCheckBox(QStringLiteral("Display error notifications"), this);
    m_errorsOnly->setObjectName(QStringLiteral("chkErrors"));
    connect(m_errorsOnly, &QCheckBox::clicked, this, &dlgEvents::applyFilter);

    m_clearLog = new QPushButton(QStringLiteral("[Clear log]"), this);
    m_clearLog->setObjectName(QStringLiteral("lblClearLog"));
    m_clearLog->setFlat(true);
    m_clearLog->setCursor(Qt::PointingHandCursor);
    m_clearLog->setStyleSheet(
        QStringLiteral("QPushButton { color: red; border: none; background: transparent; "
                       "font-weight: bold; }"));
    connect(m_clearLog, &QPushButton::clicked, this, &dlgEvents::clearLog);

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(fromCaption);
    filterRow->addWidget(m_dateFrom);
    filterRow->addWidget(toCaption);
    filterRow->addWidget(m_dateTo);
    filterRow->addWidget(m_applyFilter);
    filterRow->addSpacing(12);
    filterRow->addWidget(m_errorsOnly);
    filterRow->addStretch();
    filterRow->addWidget(m_clearLog);

    m_model = new EventLogModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("wwDBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 4);
    const int charWidth = m_grid->fontMetrics().averageCharWidth();
    for (int column = 0; column < EventLogModel::ColumnCount; ++column)
        m_grid->setColumnWidth(column, EventLogModel::columnWidthChars(column) * charWidth + CellPadding);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &dlgEvents::showMessageOf);

    auto* messageCaption = new QLabel(QStringLiteral("Transmission Message"), this);
    m_message = new QPlainTextEdit(this);
    m_message->setObjectName(QStringLiteral("memMessage"));
    m_message->setReadOnly(true);
    m_message->setMaximumHeight(90);
    m_message->setStyleSheet(
        QStringLiteral("QPlainTextEdit { color: yellow; background: %1; }").arg(WindowColour));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(m_grid, 1);
    layout->addWidget(messageCaption);
    layout->addWidget(m_message);
}

int dlgEvents::ShowEventLog(const QString& logKind)
{
    setLogKind(logKind);
    return exec();
}

void dlgEvents::setLogKind(const QString& logKind)
{
    m_logKind = logKind;
    setWindowTitle(QStringLiteral("[Tarnwick] - [") + logKind + QStringLiteral(" log ]"));
    applyFilter();
}

EventLogFilter dlgEvents::filter() const
{
    return {m_logKind, m_dateFrom->date(), m_dateTo->date(), m_errorsOnly->isChecked()};
}

void dlgEvents::applyFilter()
{
    std::optional<QList<LogRecord>> records = m_table.records(filter());
    if (!records) {
        m_model->setRecords({});
        showMessageOf({});
        m_messages.error(m_table.lastError());
        return;
    }
    m_model->setRecords(std::move(*records));
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
    else
        showMessageOf({});
}

void dlgEvents::clearLog()
{
    if (!m_messages.ask(QStringLiteral("Are You Sure Want to Clear All ?"), MessageIcon::Information))
        return;
    if (!m_table.deleteLogKind(m_logKind)) {
        m_messages.error(m_table.lastError());
        return;
    }
    applyFilter();
}

void dlgEvents::showMessageOf(const QModelIndex& current)
{
    m_message->setPlainText(current.isValid() ? m_model->record(current.row()).pdxMessage : QString());
}

void ShowEventLog(EventLogTable& table, const Clock& clock, MessageService& messages, const QString& logKind,
                  QWidget* parent)
{
    dlgEvents viewer(table, clock, messages, parent);
    viewer.ShowEventLog(logKind);
}

} // namespace tarnwick
