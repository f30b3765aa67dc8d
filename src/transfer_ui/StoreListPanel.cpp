/*
 * Builds the widget shared by the transfer dialogs: a station tree with a tick per row, a region
 * checklist, a hidden detail area holding two partnered file panels, and a button row. open()
 * fills the tree and the region list through StoreListReader. The tree's current row then drives
 * ShowStoreFiles, which points both panels at that station's folders and re-reads them.
 * m_holdPanels silences the currentItemChanged handler while the panel changes the current row
 * itself, so the folders are rebuilt once, afterwards. The StoreRows overrides read the tree live.
 * Showing the details swaps the list's fixed width, and fitDialogIntoScreen then resizes and moves
 * the dialog.
 */
#include "transfer_ui/StoreListPanel.h"

#include "base/AppContext.h"
#include "base/ProfileFile.h"
#include "base/ProgramValues.h"
#include "base/WindowPlacement.h"
#include "data/DatabaseError.h"
#include "data/PollingFolders.h"
#include "transfer_ui/RegionSelection.h"
#include "transfer_ui/StoreFilePanel.h"
#include "transfer_ui/StoreFiles.h"

#include <QColor>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tarnwick {

namespace {

// Background of the store list, set as the palette's Base colour in buildList.
const QColor ListColour(0xF0, 0xCA, 0xA6);

struct Column
{
    const char* caption;
    int width; // 0: the list's default width
};

// "Store" is the row caption; the others are its sub-items in order; "Copy App" comes last.
constexpr Column Columns[] = {{"Store", 65},         {"Description", 225}, {"Last connect", 165},
                              {"Last data out", 95}, {"Last data in", 95}, {"Active", 0},
                              {"Warning", 75},       {"REgion", 0},        {"Copy App", 80}};
// Index of the region text in each row; SelectRegions reads it to match rows against ticked
// regions.
constexpr int RegionColumn = 7;
// Copy App is the last column, so a kind without it has exactly this many columns: 8 instead of 9.
constexpr int CopyAppColumn = 8;

} // namespace

// Nothing is read from the database here; open() does the first read. The detail area starts
// hidden, so the list starts at its wide width.
StoreListPanel::StoreListPanel(AppContext& context, TransferDialogKind kind, QWidget* parent)
    : QWidget(parent), m_context(context), m_reader(*context.database, context.values, context.clock, kind)
{
    buildList();
    m_regions = new QListWidget(this);
    m_regions->setObjectName(QStringLiteral("ListRegion"));
    m_regions->setFixedWidth(100);
    m_details = buildDetails();
    m_details->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(m_list);
    // Only the detail area gets a stretch factor, so extra width goes to the file panels; the
    // store list and the region list have fixed widths.
    top->addWidget(m_details, 1);
    top->addWidget(m_regions);

    buildButtons();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top, 1);
    // m_buttonRow exists only after buildButtons, so buildButtons must run before this line.
    layout->addLayout(m_buttonRow);
}

StoreListPanel::~StoreListPanel() = default;

void StoreListPanel::buildList()
{
    const bool withCopyApp = TraitsOf(kind()).showsCopyApp;
    const int columnCount = withCopyApp ? CopyAppColumn + 1 : CopyAppColumn;

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ListViewStore"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setColumnCount(columnCount);
    QStringList captions;
    for (int column = 0; column < columnCount; ++column)
        captions << QString::fromLatin1(Columns[column].caption);
    m_list->setHeaderLabels(captions);
    m_list->header()->setStretchLastSection(false);
    for (int column = 0; column < columnCount; ++column) {
        // A width of 0 leaves that column at the tree's default width.
        if (Columns[column].width > 0)
            m_list->setColumnWidth(column, Columns[column].width);
    }
    QPalette palette = m_list->palette();
    palette.setColor(QPalette::Base, ListColour);
    m_list->setPalette(palette);
    // The list starts wide because the details start hidden; toggleDetails switches between
    // NarrowListWidth and WideListWidth.
    m_list->setFixedWidth(WideListWidth);
    // A click and the arrow keys move the current row; the panels follow it.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] {
        // FillStoreList and selectStore set m_holdPanels while they clear or set the current item,
        // and then call ShowStoreFiles once themselves.
        if (!m_holdPanels)
            ShowStoreFiles();
    });
}

QWidget* StoreListPanel::buildDetails()
{
    const TransferDialogTraits traits = TraitsOf(kind());
    auto* details = new QWidget(this);
    details->setObjectName(QStringLiteral("PanelDetail"));

    // Both panels are children of the detail area, so they hide and show with it.
    m_left = new StoreFilePanel(details);
    m_left->setObjectName(QStringLiteral("FileListBox1"));
    m_right = new StoreFilePanel(details);
    m_right->setObjectName(QStringLiteral("FileListBox2"));
    // Wide enough for a package name beside its scroll bar: the list gives up width for that.
    for (StoreFilePanel* panel : {m_left, m_right}) {
        // Minimum width is the advance of this sample text, plus both frames, plus the scroll
        // bar's width.
        panel->setMinimumWidth(panel->fontMetrics().horizontalAdvance(QStringLiteral("M-000000-S000.#CG")) +
                               2 * panel->frameWidth() +
                               panel->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, panel));
    }
    // Each panel must name the other, because comesFromPartner refuses any drop from a panel that
    // is not its partner.
    m_left->setPartner(m_right);
    m_right->setPartner(m_left);
    // After a drop into either panel, both are re-read, so the name also leaves the panel it came
    // from.
    connect(m_left, &StoreFilePanel::fileDropped, this, &StoreListPanel::ShowStoreFiles);
    connect(m_right, &StoreFilePanel::fileDropped, this, &StoreListPanel::ShowStoreFiles);

    // Move button and caption texts come from the dialog kind's traits.
    m_moveAllRight = new QPushButton(traits.moveToRightCaption, details);
    m_moveAllRight->setObjectName(QStringLiteral("btnMoveAllRight"));
    connect(m_moveAllRight, &QPushButton::clicked, this, &StoreListPanel::moveAllToRight);
    m_moveAllLeft = new QPushButton(traits.moveToLeftCaption, details);
    m_moveAllLeft->setObjectName(QStringLiteral("btnMoveAllLeft"));
    connect(m_moveAllLeft, &QPushButton::clicked, this, &StoreListPanel::moveAllToLeft);

    auto* leftCaption = new QLabel(QStringLiteral("F I L E S"), details);
    leftCaption->setObjectName(QStringLiteral("lblFiles"));
    auto* rightCaption = new QLabel(traits.rightCaption, details);
    rightCaption->setObjectName(QStringLiteral("lblDone"));
    for (QLabel* caption : {leftCaption, rightCaption})
        caption->setAlignment(Qt::AlignCenter);

    // Row 0 holds the captions, row 1 the panels, and row 2 the move buttons; each button sits
    // under the panel it empties.
    auto* grid = new QGridLayout(details);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(leftCaption, 0, 0);
    grid->addWidget(rightCaption, 0, 1);
    grid->addWidget(m_left, 1, 0);
    grid->addWidget(m_right, 1, 1);
    grid->addWidget(m_moveAllRight, 2, 0);
    grid->addWidget(m_moveAllLeft, 2, 1);
    return details;
}

void StoreListPanel::buildButtons()
{
    m_tickAll = new QPushButton(QStringLiteral("Tick All"), this);
    m_tickAll->setObjectName(QStringLiteral("btnTickAll"));
    connect(m_tickAll, &QPushButton::clicked, this, &StoreListPanel::tickAll);
    m_untick = new QPushButton(QStringLiteral("Un-tick"), this);
    m_untick->setObjectName(QStringLiteral("btnUntick"));
    connect(m_untick, &QPushButton::clicked, this, &StoreListPanel::untickAll);
    m_region = new QPushButton(QStringLiteral("Region"), this);
    m_region->setObjectName(QStringLiteral("btnRegion"));
    connect(m_region, &QPushButton::clicked, this, &StoreListPanel::SelectRegions);
    m_detailsButton = new QPushButton(QStringLiteral("..."), this);
    m_detailsButton->setObjectName(QStringLiteral("btnDetails"));
    m_detailsButton->setFixedWidth(32);
    connect(m_detailsButton, &QPushButton::clicked, this, &StoreListPanel::toggleDetails);

    // The stretch pushes "..." to the right end of the row.
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->addWidget(m_tickAll);
    m_buttonRow->addWidget(m_untick);
    m_buttonRow->addWidget(m_region);
    m_buttonRow->addStretch();
    m_buttonRow->addWidget(m_detailsButton);
}

void StoreListPanel::addDialogButtons(const QList<QWidget*>& leading, const QList<QWidget*>& trailing)
{
    // Insertion advances the index, so buttons keep their given order: Start, Cancel, then Tick
    // All. Trailing buttons go straight after Region, e.g. Tick All, Un-tick, Region, Log.
    int at = m_buttonRow->indexOf(m_tickAll);
    for (QWidget* button : leading)
        m_buttonRow->insertWidget(at++, button);
    at = m_buttonRow->indexOf(m_region) + 1;
    for (QWidget* button : trailing)
        m_buttonRow->insertWidget(at++, button);
}

StoreListPanel::RunButtons StoreListPanel::addRunButtons()
{
    // Buttons are parented to the panel; only their placement is done here, and their connections
    // are left to the dialog.
    const auto make = [this](const QString& caption, const QString& name) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        return button;
    };
    RunButtons buttons{make(QStringLiteral("Start"), QStringLiteral("cxButton1")),
                       make(QStringLiteral("Cancel"), QStringLiteral("cxButton2")),
                       make(QStringLiteral("Log"), QStringLiteral("cxButton5"))};
    addDialogButtons({buttons.start, buttons.cancel}, {buttons.log});
    return buttons;
}

bool StoreListPanel::open()
{
    // The steps depend on each other in this order: rows before regions, regions before
    // command-line ticks. An exception skips the rest and leaves the steps already done in place.
    // Exception types other than these two propagate to the caller.
    try {
        m_reader.readChangedDays();
        FillStoreList();
        fillRegions();
        applyCommandLineRegions();
    } catch (const ConversionError& error) {
        m_context.messages.error(QString::fromUtf8(error.what()));
        return false;
    } catch (const DatabaseError& error) {
        m_context.messages.error(error.message());
        return false;
    }
    return true;
}

QTreeWidgetItem* StoreListPanel::addRow(const StoreListRow& row)
{
    // Column 0 holds the store code, followed by the reader's sub-items, which include the Copy
    // App text only when the kind shows that column.
    auto* item =
        new QTreeWidgetItem(m_list, QStringList{row.store} + row.subItems(TraitsOf(kind()).showsCopyApp));
    // No ItemIsEditable flag, so only the check box in column 0 can be changed by the user.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, row.ticked ? Qt::Checked : Qt::Unchecked);
    return item;
}

void StoreListPanel::FillStoreList()
{
    // Clearing changes the current item; held, so the panels are not re-read for rows that are
    // being removed.
    m_holdPanels = true;
    m_list->clear();
    m_holdPanels = false;
    const QList<StoreListRow> rows = m_reader.readRows();
    for (const StoreListRow& row : rows) {
        addRow(row);
        // Handles pending events after every row, so the dialog stays painted and responsive
        // during a long fill.
        QCoreApplication::processEvents();
    }
    // With no rows, ShowStoreFiles leaves both folders as they were and only re-reads them.
    if (storeCount() > 0)
        selectStore(0);
    else
        ShowStoreFiles();
}

QString StoreListPanel::pollingPath() const
{
    return ReadPollingPath(*m_context.values.mainIni);
}

void StoreListPanel::ShowStoreFiles()
{
    // With no current row, the folders are kept and only re-read.
    const int row = selectedRow();
    if (row >= 0) {
        const QString store = storeCode(row);
        // A code that would lead outside the polling folder gets no folders, so no file moves there.
        const bool safe = IsSafeStationCode(store);
        const QString polling = pollingPath();
        // An empty folder makes the panel list nothing, and MoveFileReplacing refuses to move any
        // file into or out of it.
        m_left->setFolder(safe ? LeftPanelFolder(kind(), polling, store) : QString());
        m_right->setFolder(safe ? RightPanelFolder(kind(), polling, store) : QString());
    }
    m_left->reread();
    m_right->reread();
}

void StoreListPanel::fillRegions()
{
    m_regions->clear();
    for (const QString& code : m_reader.readRegionCodes()) {
        auto* item = new QListWidgetItem(code, m_regions);
        // Not selectable: a region row can only be ticked or unticked, never selected.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void StoreListPanel::applyCommandLineRegions()
{
    const QStringList wanted = m_context.values.commandLine.regions;
    // With no command-line regions, the rows keep the ticks they were filled with.
    if (wanted.isEmpty())
        return;
    // ticks is indexed by region row, so it is expected to hold one flag for each code, in list
    // order.
    const QList<bool> ticks = PreselectedRegions(regionCodes(), wanted);
    for (int row = 0; row < m_regions->count(); ++row)
        m_regions->item(row)->setCheckState(ticks.at(row) ? Qt::Checked : Qt::Unchecked);
    // Applies the new region ticks to the store rows, just as the Region button does.
    SelectRegions();
}

void StoreListPanel::SelectRegions()
{
    QStringList rowRegions;
    for (int row = 0; row < storeCount(); ++row)
        rowRegions << m_list->topLevelItem(row)->text(RegionColumn);
    // Every row gets a value, so a row whose region is not ticked ends up unticked.
    const QList<bool> ticks = RegionTicks(rowRegions, tickedRegions());
    for (int row = 0; row < storeCount(); ++row)
        setTicked(row, ticks.at(row));
}

void StoreListPanel::setAllTicked(bool ticked)
{
    for (int row = 0; row < storeCount(); ++row)
        setTicked(row, ticked);
}

void StoreListPanel::toggleDetails()
{
    // The width is saved just before showing; every later fit aims for that width, so hiding the
    // details brings the dialog back to it.
    const bool show = m_details->isHidden();
    if (show)
        m_widthWithoutDetails = window()->width();
    m_details->setVisible(show);
    // 465 pixels while the panels are shown, 777 pixels otherwise.
    m_list->setFixedWidth(show ? NarrowListWidth : WideListWidth);
    fitDialogIntoScreen();
}

void StoreListPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // After the dialog's own show, which places it over its parent only while nothing has moved it.
    if (!event->spontaneous())
        QMetaObject::invokeMethod(this, &StoreListPanel::fitDialogIntoScreen, Qt::QueuedConnection);
}

void StoreListPanel::relayout()
{
    // A fixed width changed just now reaches the dialog's minimum only through both layouts.
    layout()->invalidate();
    // Invalidate followed by activate recomputes the size hints now, rather than on a later pass
    // of the event loop.
    layout()->activate();
    window()->layout()->invalidate();
    window()->layout()->activate();
}

void StoreListPanel::fitDialogIntoScreen()
{
    QWidget* dialog = window();
    QScreen* screen = dialog->screen();
    // Nothing is fitted when the panel is its own window, has no screen, or the dialog has no
    // layout.
    if (dialog == this || screen == nullptr || dialog->layout() == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    // The list gives up width before the dialog grows past the screen.
    relayout();
    // Example: a minimum hint of 1400 on a 1280-wide area gives an excess of 120, so a 777-wide
    // list shrinks to 657, but never below 240.
    const int excess = dialog->minimumSizeHint().width() - area.width();
    if (excess > 0) {
        // After setFixedWidth, maximumWidth equals the current fixed width.
        m_list->setFixedWidth(std::max(MinimumListWidth, m_list->maximumWidth() - excess));
        relayout();
    }
    // The panels take their width from the list, not from the screen: the dialog keeps the width it
    // had before they opened, and grows only as far as they need.
    const int wanted = m_widthWithoutDetails == 0 ? dialog->width() : m_widthWithoutDetails;
    // Example: wanted 900, minimum hint 1000, area 1280 gives 1000; the dialog's height is also
    // capped at the area's height.
    const int width = std::min(std::max(wanted, dialog->minimumSizeHint().width()), area.width());
    dialog->resize(width, std::min(dialog->height(), area.height()));
    // Frame geometry is passed, so the window frame counts when the dialog is placed within the
    // area.
    dialog->move(PositionInside(dialog->frameGeometry(), area));
}

bool StoreListPanel::detailsShown() const
{
    return !m_details->isHidden();
}

void StoreListPanel::moveAllToRight()
{
    // Names come from the panel as last read, not from disk, and the count of moved files is
    // ignored. An empty panel returns early without a re-read.
    const QStringList names = m_left->fileNames();
    if (names.isEmpty())
        return;
    MoveFilesReplacing(m_left->folder(), names, m_right->folder());
    ShowStoreFiles();
}

void StoreListPanel::moveAllToLeft()
{
    const QStringList names = m_right->fileNames();
    if (names.isEmpty())
        return;
    MoveFilesReplacing(m_right->folder(), names, m_left->folder());
    ShowStoreFiles();
}

void StoreListPanel::setStationFilter(const QString& filter)
{
    // The filter takes effect on the next FillStoreList, not on the rows already shown.
    m_reader.setStationFilter(filter);
}

int StoreListPanel::tickedCount() const
{
    // With no rows, last is -1 and the count is 0.
    return tickedCountUpTo(storeCount() - 1);
}

int StoreListPanel::tickedCountUpTo(int last) const
{
    int ticked = 0;
    // A last past the end is clipped to the final row; a negative last counts nothing.
    for (int row = 0; row <= last && row < storeCount(); ++row) {
        if (isTicked(row))
            ++ticked;
    }
    return ticked;
}

void StoreListPanel::setTicked(int row, bool ticked)
{
    // A row that is out of range is ignored.
    if (QTreeWidgetItem* item = m_list->topLevelItem(row))
        item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

int StoreListPanel::selectedRow() const
{
    QTreeWidgetItem* current = m_list->currentItem();
    return current != nullptr ? m_list->indexOfTopLevelItem(current) : -1;
}

QStringList StoreListPanel::regionCodes() const
{
    QStringList codes;
    for (int row = 0; row < m_regions->count(); ++row)
        codes << m_regions->item(row)->text();
    return codes;
}

QStringList StoreListPanel::tickedRegions() const
{
    QStringList codes;
    for (int row = 0; row < m_regions->count(); ++row) {
        if (m_regions->item(row)->checkState() == Qt::Checked)
            codes << m_regions->item(row)->text();
    }
    return codes;
}

void StoreListPanel::setRegionTicked(const QString& code, bool ticked)
{
    for (int row = 0; row < m_regions->count(); ++row) {
        // Every row with that text is set; a code that is not listed changes nothing.
        if (m_regions->item(row)->text() == code)
            m_regions->item(row)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

QString StoreListPanel::leftFolder() const
{
    return m_left->folder();
}

QString StoreListPanel::rightFolder() const
{
    return m_right->folder();
}

QStringList StoreListPanel::leftFiles() const
{
    return m_left->fileNames();
}

QStringList StoreListPanel::rightFiles() const
{
    return m_right->fileNames();
}

int StoreListPanel::storeCount() const
{
    return m_list->topLevelItemCount();
}

QString StoreListPanel::storeCode(int row) const
{
    const QTreeWidgetItem* item = m_list->topLevelItem(row);
    // A row that is out of range gives an empty code.
    return item != nullptr ? item->text(0) : QString();
}

bool StoreListPanel::isTicked(int row) const
{
    const QTreeWidgetItem* item = m_list->topLevelItem(row);
    return item != nullptr && item->checkState(0) == Qt::Checked;
}

void StoreListPanel::selectStore(int row)
{
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    if (item == nullptr)
        return;
    // Held so the handler stays quiet; ShowStoreFiles then runs exactly once, even when the row
    // was already current.
    m_holdPanels = true;
    m_list->setCurrentItem(item);
    m_holdPanels = false;
    ShowStoreFiles();
}

} // namespace tarnwick
