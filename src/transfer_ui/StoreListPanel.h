#pragma once

#include "run/StoreRows.h"
#include "transfer_ui/StoreListReader.h"
#include "transfer_ui/TransferDialogKind.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tarnwick {

struct AppContext;
class StoreFilePanel;

// The store list and file panels that the four transfer dialogs share: the list of stations with a
// tick per row ("ListViewStore"), the region selector, "Tick All", "Un-tick", "Region", the "..."
// button and the hidden detail area with the station's two file panels and their "Move All" buttons.
// A run reads the rows through StoreRows, one row at a time, so ticks changed during a run count.
//
// How a dialog uses it:
//
//   m_stores = new StoreListPanel(context, TransferDialogKind::Upload, this);
//   const auto buttons = m_stores->addRunButtons();       // Start, Cancel, Log under the list
//   layout->addWidget(m_stores);                                // the dialog's own controls around it
//
//   // creation, after the dialog's own earlier steps:
//   if (!m_stores->open())
//       return; // the error has been shown; the rest of the preparation is skipped
//
//   // "Start":
//   if (m_stores->tickedCount() == 0)
//       return;
//   m_stores->setStationFilter(SendOutStationFilter()); // send-out and send-in only; stays on
//   run.run(*m_stores, context);                        // the run takes a StoreRows&
//   m_stores->FillStoreList();                          // the list after the run
//
// The controls carry object names for tests and for the dialogs' style sheets: "ListViewStore",
// "ListRegion", "btnTickAll", "btnUntick", "btnRegion", "btnDetails", "PanelDetail", "FileListBox1"
// and "FileListBox2" (left and right panel), "btnMoveAllRight" and "btnMoveAllLeft".
class StoreListPanel final : public QWidget, public StoreRows
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StoreListPanel)

public:
    static constexpr int NarrowListWidth = 465;
    static constexpr int WideListWidth = 777;
    // What the list keeps when a small screen takes width from it.
    static constexpr int MinimumListWidth = 240;

    // `context.database` must be set; the panel reads through it but opens nothing yet.
    StoreListPanel(AppContext& context, TransferDialogKind kind, QWidget* parent = nullptr);
    ~StoreListPanel() override;

    TransferDialogKind kind() const { return m_reader.kind(); }

    // What the dialog does when it opens: reads CHANGED_DAYS, FillStoreList, fills the region selector
    // and applies the command-line regions. An error (a CHANGED_DAYS that is not a whole number, a
    // database error) is shown in the standard error box, the steps after it are skipped, and the
    // answer is false; the list then stays empty.
    bool open();

    // Refills the list from the station table and the store master, selects the first row and calls
    // ShowStoreFiles. Ticks start again from M_DEFAULT. Throws DatabaseError (the list stays empty).
    void FillStoreList();
    // Points both panels at the selected station's folders (when a row is selected) and re-reads them.
    void ShowStoreFiles();
    // The "Region" button: unticks every row, then ticks the rows of every ticked region.
    void SelectRegions();
    // "Tick All" and "Un-tick".
    void tickAll() { setAllTicked(true); }
    void untickAll() { setAllTicked(false); }
    // The "..." button: shows or hides the detail area.
    void toggleDetails();
    bool detailsShown() const;
    // The two "Move All" buttons: every file listed in one panel into the other panel's folder.
    void moveAllToRight();
    void moveAllToLeft();

    // A run's station filter (Filter.h grammar), honoured by every later FillStoreList; it stays on
    // until the dialog closes. Throws DatabaseError for a text that does not follow the grammar.
    void setStationFilter(const QString& filter);

    int tickedCount() const;
    // How many of the rows up to and including `row` are ticked.
    int tickedCountUpTo(int row) const;
    void setTicked(int row, bool ticked);
    // The row of the selected station; -1 when none is.
    int selectedRow() const;

    // The region selector: the region codes in list order and which of them are ticked.
    QStringList regionCodes() const;
    QStringList tickedRegions() const;
    void setRegionTicked(const QString& code, bool ticked);

    // The panels' folders (empty until a station has been selected) and the files they list.
    QString leftFolder() const;
    QString rightFolder() const;
    QStringList leftFiles() const;
    QStringList rightFiles() const;

    // Puts a dialog's own buttons into the row under the list: `leading` before "Tick All" ("Start",
    // "Cancel"), `trailing` after "Region" ("Log"). The panel does not take over what they do.
    void addDialogButtons(const QList<QWidget*>& leading, const QList<QWidget*>& trailing);
    // The three buttons every transfer dialog has, made and put in the row: "Start" ("cxButton1"),
    // "Cancel" ("cxButton2") and "Log" ("cxButton5"). The dialog connects them.
    struct RunButtons
    {
        QPushButton* start = nullptr;
        QPushButton* cancel = nullptr;
        QPushButton* log = nullptr;
    };
    RunButtons addRunButtons();
    // The row itself, for anything else a dialog wants beside the buttons.
    QHBoxLayout* buttonRow() const { return m_buttonRow; }

    // StoreRows, for the runs.
    int storeCount() const override;
    QString storeCode(int row) const override;
    bool isTicked(int row) const override;
    // Selects the row and points the file panels at its folders.
    void selectStore(int row) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Keeps the dialog that holds the panel inside its screen's available area: the list narrows
    // first, then the dialog moves back inside.
    void fitDialogIntoScreen();
    void relayout();
    void buildList();
    QWidget* buildDetails();
    void buildButtons();
    void fillRegions();
    void applyCommandLineRegions();
    void setAllTicked(bool ticked);
    QTreeWidgetItem* addRow(const StoreListRow& row);
    QString pollingPath() const;

    AppContext& m_context;
    StoreListReader m_reader;
    bool m_holdPanels = false; // while the list changes its current row itself
    QTreeWidget* m_list = nullptr;
    QListWidget* m_regions = nullptr;
    QWidget* m_details = nullptr;
    StoreFilePanel* m_left = nullptr;
    StoreFilePanel* m_right = nullptr;
    QPushButton* m_moveAllRight = nullptr;
    QPushButton* m_moveAllLeft = nullptr;
    QPushButton* m_tickAll = nullptr;
    QPushButton* m_untick = nullptr;
    QPushButton* m_region = nullptr;
    QPushButton* m_detailsButton = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
    int m_widthWithoutDetails = 0; // the dialog's width before the panels opened
};

} // namespace tarnwick
