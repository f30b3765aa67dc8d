/*
 * Draws one job page of the Store Properties dialog as a grid: a heading, a line of flat
 * column-header buttons with one per transfer mode, then one row per catalog row of the page. Each
 * row holds its caption, a "+" button or an equal gap, and an exclusive group of radio buttons
 * whose ids are the mode values, or a text field for the price-level list. Rows are kept by
 * catalog index, and callers read and set choices and visibility through that index. Clicking a
 * column header sets that mode on every row that offers it, and hovering a row tints it through an
 * event filter on its frame.
 */
#include "registry/JobPageView.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarnwick {

namespace {

// Widths shared by the header line and every row, so each radio button lines up under its column
// header.
constexpr int CaptionWidth = 230;
constexpr int PlusWidth = 26;
constexpr int ChoiceWidth = 110;

// Used only to build object names such as hdr… and rb_….
QString modeName(TransferMode mode)
{
    return TransferModeCaption(mode).remove(QLatin1Char(' '));
}

} // namespace

const QColor& JobPageView::HighlightColour()
{
    static const QColor colour(0, 128, 192);
    return colour;
}

// A row's key in object names: its first job's code, or ROW plus the catalog index for a row with
// no job. For example, catalog row 14, "8. Sales Type", gives ROW14.
QString JobPageView::rowKey(int catalogRow)
{
    const JobCatalogRow& row = JobCatalog().at(catalogRow);
    return row.jobs.isEmpty() ? QStringLiteral("ROW%1").arg(catalogRow) : row.jobs.first().code;
}

JobPageView::JobPageView(JobPage page, QWidget* parent) : QWidget(parent), m_page(page)
{
    setObjectName(QStringLiteral("Page") + JobPageCaption(page).remove(QLatin1Char(' ')));
    auto* layout = new QVBoxLayout(this);

    auto* heading = new QLabel(JobPageCaption(page), this);
    heading->setObjectName(QStringLiteral("lblPageName"));
    heading->setStyleSheet(QStringLiteral("font: bold 12pt; color: #004080;"));
    layout->addWidget(heading);

    auto* headers = new QHBoxLayout;
    // Zero spacing here and in every row lets the fixed widths add up identically, which keeps the
    // columns aligned.
    headers->setSpacing(0);
    auto* words = new QLabel(TransmissionOptionsCaption(), this);
    words->setFixedWidth(CaptionWidth + PlusWidth);
    headers->addWidget(words);
    for (TransferMode mode : AllTransferModes) {
        auto* header = new QPushButton(TransferModeColumnHeader(mode), this);
        header->setObjectName(QStringLiteral("hdr") + modeName(mode));
        header->setFlat(true);
        header->setFixedWidth(ChoiceWidth);
        header->setCursor(Qt::PointingHandCursor);
        // A header click applies its mode to the whole page, hidden rows included.
        connect(header, &QPushButton::clicked, this, [this, mode] { chooseColumn(mode); });
        headers->addWidget(header);
    }
    headers->addStretch();
    layout->addLayout(headers);

    auto* rows = new QWidget(this);
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    m_order = JobCatalogRowsOfPage(page);
    for (int catalogRow : m_order)
        addRow(catalogRow, rows);
    layout->addWidget(rows);
    layout->addStretch();
}

void JobPageView::addRow(int catalogRow, QWidget* rows)
{
    const JobCatalogRow& catalogEntry = JobCatalog().at(catalogRow);
    const QString key = rowKey(catalogRow);

    auto* frame = new QWidget(rows);
    frame->setObjectName(QStringLiteral("row_") + key);
    // Needed so the palette colour that highlight sets is painted behind the row.
    frame->setAutoFillBackground(true);
    // Lets eventFilter see the pointer enter and leave this row.
    frame->installEventFilter(this);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 1, 0, 1);
    layout->setSpacing(0);

    auto* caption = new QLabel(catalogEntry.caption, frame);
    caption->setFixedWidth(CaptionWidth);
    layout->addWidget(caption);

    if (catalogEntry.hasCopyTo) {
        auto* plus = new QToolButton(frame);
        plus->setObjectName(QStringLiteral("btnPlus_") + key);
        plus->setText(QStringLiteral("+"));
        plus->setFixedWidth(PlusWidth);
        // Emits the catalog index, not the row's position on the page.
        connect(plus, &QToolButton::clicked, this, [this, catalogRow] { emit plusClicked(catalogRow); });
        layout->addWidget(plus);
    } else {
        // A gap of the same width keeps the choice columns aligned on rows without "+".
        layout->addSpacing(PlusWidth);
    }

    Row row;
    row.frame = frame;
    row.choices = new QButtonGroup(frame);
    row.choices->setExclusive(true);
    // This row gets no radio buttons, so its group stays empty and choice() reports None for it.
    if (catalogEntry.holdsPriceLevelList()) {
        m_priceLevelField = new QLineEdit(frame);
        m_priceLevelField->setObjectName(QStringLiteral("edtPriceLevelList"));
        m_priceLevelField->setMaxLength(SelectedPriceLevelMaxLength);
        m_priceLevelField->setPlaceholderText(SelectedPriceLevelHint);
        m_priceLevelField->setFixedWidth(2 * ChoiceWidth);
        layout->addWidget(m_priceLevelField);
    } else {
        for (TransferMode mode : AllTransferModes) {
            if (!catalogEntry.modes.offers(mode)) {
                // An empty slot one column wide keeps the later modes under their headers.
                layout->addSpacing(ChoiceWidth);
                continue;
            }
            // Each choice sits centred under its column header.
            auto* cell = new QWidget(frame);
            cell->setFixedWidth(ChoiceWidth);
            auto* cellLayout = new QHBoxLayout(cell);
            cellLayout->setContentsMargins(0, 0, 0, 0);
            auto* choice = new QRadioButton(cell);
            choice->setObjectName(QStringLiteral("rb_") + key + QLatin1Char('_') + modeName(mode));
            cellLayout->addWidget(choice, 0, Qt::AlignHCenter);
            // The id is the mode's integer value, which choice() casts back.
            row.choices->addButton(choice, int(mode));
            layout->addWidget(cell);
        }
        // Every row starts at None until setChoice loads a saved value.
        row.choices->button(int(TransferMode::None))->setChecked(true);
    }
    layout->addStretch();
    frame->setVisible(catalogEntry.shown);
    rows->layout()->addWidget(frame);
    m_rows.insert(catalogRow, row);
}

TransferMode JobPageView::choice(int catalogRow) const
{
    const auto row = m_rows.constFind(catalogRow);
    // An unknown row, the price-level row and a group with nothing checked all read as None.
    if (row == m_rows.constEnd() || row->choices->checkedId() < 0)
        return TransferMode::None;
    return static_cast<TransferMode>(row->choices->checkedId());
}

void JobPageView::setChoice(int catalogRow, TransferMode mode)
{
    const auto row = m_rows.constFind(catalogRow);
    if (row == m_rows.constEnd())
        return;
    QAbstractButton* button = row->choices->button(int(mode));
    // A mode the row does not offer falls back to None; a row without buttons stays unchanged.
    if (!button)
        button = row->choices->button(int(TransferMode::None));
    if (button)
        button->setChecked(true);
}

void JobPageView::chooseColumn(TransferMode mode)
{
    for (const Row& row : std::as_const(m_rows)) {
        // Rows that do not offer the mode keep their current choice.
        if (QAbstractButton* button = row.choices->button(int(mode)))
            button->setChecked(true);
    }
}

void JobPageView::setRowShown(int catalogRow, bool shown)
{
    const auto row = m_rows.constFind(catalogRow);
    if (row != m_rows.constEnd())
        row->frame->setVisible(shown);
}

bool JobPageView::isRowShown(int catalogRow) const
{
    const auto row = m_rows.constFind(catalogRow);
    // isHidden reflects the row's own flag, so a row counts as shown even while the page itself is
    // off screen.
    return row != m_rows.constEnd() && !row->frame->isHidden();
}

void JobPageView::highlight(QWidget* frame, bool on)
{
    QPalette palette = frame->palette();
    // Switching off restores the page's window colour, not whatever the frame held before.
    palette.setColor(QPalette::Window, on ? HighlightColour() : this->palette().color(QPalette::Window));
    frame->setPalette(palette);
}

bool JobPageView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        for (const Row& row : std::as_const(m_rows)) {
            if (row.frame == watched)
                highlight(row.frame, event->type() == QEvent::Enter);
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tarnwick
