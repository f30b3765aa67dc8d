/*
 * Builds and drives the modal event-log viewer. The constructor lays out the title row, the filter
 * row, the grid and the message box, then sets both date pickers to the clock's today. setLogKind
 * has to run before the window waits: it stores the kind, sets the title and calls applyFilter,
 * which reads records from the EventLogTable through the current EventLogFilter and hands them to
 * the EventLogModel behind the grid. The grid's current-cell signal feeds showMessageOf, which
 * shows that record's detail text, and clearLog deletes the whole kind and lists again. Table
 * failures go to the MessageService and leave the grid empty.
 */
#include "log/dlgEvents.h"

#include "base/Clock.h"
#include "chrome/CloseImage.h"
#include "chrome/WindowEdge.h"
#include "base/MessageService.h"
#include "log/EventLogModel.h"
#include "log/EventLogTable.h"

#include <algorithm>

#include <QCheckBox>
#include <QFontMetrics>
#include <QPalette>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarnwick {

namespace {
// Dark blue shared by the window background and the message box background.
const QString WindowColour = QStringLiteral("#004080");
// The pickers show the day first, unlike the "mm/dd/yyyy" text stored in each record.
const QString PickerFormat = QStringLiteral("dd/MM/yyyy");
// Extra pixels added to each column beyond its widest text and the focus-frame margins.
constexpr int CellPadding = 8;
// The widest text a column shows, in the grid's own font: the date in full, else digits.
QString widestText(int column)
{
    // A column other than the date is sized by as many zeros as the model's character width, so a
    // width of 5 measures "00000".
    if (column == EventLogModel::DateColumn)
        return QStringLiteral("00/00/0000");
    return QString(EventLogModel::columnWidthChars(column), QLatin1Char('0'));
}
} // namespace

// The clock is only read here to preset the dates and is not kept. buildWindow must run first,
// because the pickers it creates are set just after; with both on today the first listing shows
// today's records.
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
    // Borderless and without a drag handle: the viewer stays where it opens.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(800, 560);
    // Both rules are scoped to this dialog's object name. The label rule only reaches its direct
    // child labels, the captions and the title, so the grid and the message box keep their own
    // colours.
    setStyleSheet(QStringLiteral("QDialog#dlgEvents { background: %1; } "
                                 "QDialog#dlgEvents > QLabel { color: white; }")
                      .arg(WindowColour));

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("font: bold 10pt \"Verdana\"; padding: 4px;"));
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("ImageButtonClose"));
    close->setIcon(CloseImage());
    close->setAutoRaise(true);
    // The close image rejects the dialog, which ends exec in ShowEventLog.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    auto* titleRow = new QHBoxLayout;
    // Stretch 1 lets the title take the free width, so it centres over the window and pushes the
    // close image to the right edge.
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(close);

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

    // Changing a date alone does not relist. Only this button, the check box or setLogKind calls
    // applyFilter.
    m_applyFilter = new QPushButton(QStringLiteral("..."), this);
    m_applyFilter->setObjectName(QStringLiteral("btnFilter"));
    m_applyFilter->setFixedWidth(32);
    connect(m_applyFilter, &QPushButton::clicked, this, &dlgEvents::applyFilter);

    m_errorsOnly = new QCheckBox(QStringLiteral("Display error notifications"), this);
    m_errorsOnly->setObjectName(QStringLiteral("chkErrors"));
    // Only the caption is white: a style-sheet colour would also turn the tick white on its white box.
    QPalette captionPalette = m_errorsOnly->palette();
    captionPalette.setColor(QPalette::WindowText, Qt::white);
    m_errorsOnly->setPalette(captionPalette);
    // clicked fires on a user's click but not on setChecked, so setting the box from code does not
    // relist.
    connect(m_errorsOnly, &QCheckBox::clicked, this, &dlgEvents::applyFilter);

    // A flat, borderless button with a hand cursor, so it reads as a link.
    m_clearLog = new QPushButton(QStringLiteral("[Clear log]"), this);
    m_clearLog->setObjectName(QStringLiteral("lblClearLog"));
    m_clearLog->setFlat(true);
    m_clearLog->setCursor(Qt::PointingHandCursor);
    m_clearLog->setStyleSheet(
        QStringLiteral("QPushButton { color: #FF9999; border: none; background: transparent; "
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
    // The stretch pushes "[Clear log]" to the right end of the filter row.
    filterRow->addStretch();
    filterRow->addWidget(m_clearLog);

    // The model is a child of the dialog and is freed with it.
    m_model = new EventLogModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("wwDBGrid1"));
    m_grid->setModel(m_model);
    // The grid is read-only with one cell selected at a time, so the current cell alone picks the
    // record whose detail is shown.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->verticalHeader()->setVisible(false);
    // Row height is the font's line height plus 4 pixels.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 4);
    const QFontMetrics metrics(m_grid->font());
    // Twice the focus-frame margin plus one pixel, one amount for each side of a cell.
    const int margins = 2 * (m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid) + 1);
    for (int column = 0; column < EventLogModel::ColumnCount; ++column) {
        const int width = metrics.horizontalAdvance(widestText(column)) + margins + CellPadding;
        // A column is never narrower than its header hint. For example, text of 60 px plus 6 px of
        // margins and 8 px of padding gives 74 px, but a header hint of 90 px wins.
        m_grid->setColumnWidth(column, std::max(width, m_grid->horizontalHeader()->sectionSizeHint(column)));
    }
    // The view creates its selection model in setModel, so this connection has to follow that
    // call.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &dlgEvents::showMessageOf);

    auto* messageCaption = new QLabel(QStringLiteral("Transmission Message"), this);
    m_message = new QPlainTextEdit(this);
    m_message->setObjectName(QStringLiteral("memMessage"));
    m_message->setReadOnly(true);
    m_message->setMaximumHeight(90);
    m_message->setStyleSheet(
        QStringLiteral("QPlainTextEdit { color: yellow; background: %1; }").arg(WindowColour));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(titleRow);
    layout->addLayout(filterRow);
    // Stretch 1 gives the grid all the spare height; the message box below stays at most 90 px.
    layout->addWidget(m_grid, 1);
    layout->addWidget(messageCaption);
    layout->addWidget(m_message);
    AddWindowEdge(this);
}

int dlgEvents::ShowEventLog(const QString& logKind)
{
    // The records are listed before exec starts, so the window opens already filled.
    setLogKind(logKind);
    // Returns exec's result once the window closes.
    return exec();
}

void dlgEvents::setLogKind(const QString& logKind)
{
    m_logKind = logKind;
    // For "DataOut" the title is "[Tarnwick] - [DataOut log ]".
    setWindowTitle(QStringLiteral("[Tarnwick] - [") + logKind + QStringLiteral(" log ]"));
    // The window has no frame, so the label is the only place the title shows.
    m_title->setText(windowTitle());
    applyFilter();
}

EventLogFilter dlgEvents::filter() const
{
    // Built again at each call from the current pickers and check box, so it always matches what
    // is on screen.
    return {m_logKind, m_dateFrom->date(), m_dateTo->date(), m_errorsOnly->isChecked()};
}

void dlgEvents::applyFilter()
{
    // No value means the read failed: the grid and the detail box are emptied and the table's
    // error text is shown.
    std::optional<QList<LogRecord>> records = m_table.records(filter());
    if (!records) {
        m_model->setRecords({});
        showMessageOf({});
        m_messages.error(m_table.lastError());
        return;
    }
    m_model->setRecords(std::move(*records));
    // The latest record, the one a clerk looks for after a run, is the current one and in view.
    if (m_model->rowCount() > 0) {
        // Making the last row current fires currentChanged, which fills the detail box through
        // showMessageOf.
        m_grid->setCurrentIndex(m_model->index(m_model->rowCount() - 1, 0));
        m_grid->scrollToBottom();
    }
    else
        showMessageOf({});
}

void dlgEvents::clearLog()
{
    // If the user declines, nothing is deleted and the grid stays as it is.
    if (!m_messages.ask(QStringLiteral("Are You Sure Want to Clear All ?"), MessageIcon::Information))
        return;
    // Deletes every record of the kind, not just the listed date range. On failure the error is
    // shown and the grid keeps its old rows.
    if (!m_table.deleteLogKind(m_logKind)) {
        m_messages.error(m_table.lastError());
        return;
    }
    // Lists again, so the grid shows what is left after the delete.
    applyFilter();
}

void dlgEvents::showMessageOf(const QModelIndex& current)
{
    // An invalid index, from an empty or failed listing, clears the text; otherwise the index's
    // row picks the model record.
    m_message->setPlainText(current.isValid() ? m_model->record(current.row()).pdxMessage : QString());
}

void ShowEventLog(EventLogTable& table, const Clock& clock, MessageService& messages, const QString& logKind,
                  QWidget* parent)
{
    // A stack object: the viewer, its model and its widgets are freed when this function returns.
    dlgEvents viewer(table, clock, messages, parent);
    viewer.ShowEventLog(logKind);
}

} // namespace tarnwick
