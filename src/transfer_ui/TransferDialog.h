#pragma once

#include "base/AppContext.h"
#include "base/CancelToken.h"
#include "run/RunProgress.h"
#include "transfer_ui/TransferDialogKind.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace tarnwick {

class StoreListPanel;
class TransferRun;
class dlgMessage;
struct RunSummary;

// What the four transfer dialogs share, as a view over one run: the borderless window with its
// title and close image, the store list with its file panels, "Start", "Cancel" and "Log", and the
// log window of a run. "Start" runs once per opening; the dialog closes only through "Cancel" or
// the close image, and not at all while a run goes on. Each dialog adds its own panels and shows
// the run's progress by overriding the RunProgress calls it cares for.
//
// A run ends with a result line that stays until the dialog closes: when it ended, how many of the
// ticked stations it got through and how many error records it wrote, in red when there were
// errors (see RunSummaryLine).
//
// Object names for tests and style sheets: "lblTitle", "ImageButtonClose", "cxButton1" (Start),
// "cxButton2" (Cancel), "cxButton5" (Log), "lblResult" (after a run), and those of StoreListPanel.
class TransferDialog : public QDialog, protected RunProgress
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TransferDialog)

public:
    ~TransferDialog() override;

    // "Start": with the dialog's own checks passed (at least one ticked row), switches the run's
    // station filter on for the list, opens the log window and runs. An error that ends the run is
    // shown in the standard error box. Afterwards the list is read again.
    void startRun();
    // "Cancel" and the close image: allow closing and close (refused while a run goes on).
    void closeByUser();
    // "Log": the event-log viewer on the run's kind.
    void showEventLog();

    StoreListPanel& storeList() { return *m_stores; }
    TransferRun& transferRun() { return *m_run; }
    bool running() const { return m_running; }
    // True when an error ended the last run (it was shown in the error box).
    bool runFailed() const { return m_runFailed; }
    // The result line of the last run; empty before the first.
    QString resultText() const;
    // The log window of the last run while it is open; null otherwise.
    dlgMessage* logWindow() const { return m_logWindow; }
    // Asks a running run to stop at its next safe point.
    void requestStop(const QString& reason) { m_cancel.request(reason); }
    // Why the last run stopped on request; empty when it was not stopped.
    const QString& stopReason() const { return m_stopReason; }

    void reject() override;

protected:
    TransferDialog(AppContext& context, std::unique_ptr<TransferRun> run, TransferDialogKind kind,
                   const QString& objectName, const QString& title, QWidget* parent);

    // The steps of every dialog's creation: the run's preparation, the store list, the preparation
    // that needs the list. An error is shown in the error box; false when the run's preparation or
    // the list failed (the steps after it are skipped).
    bool openRun();
    // The dialog's own checks of "Start"; by default that a row is ticked.
    virtual bool startAllowed();
    // Just before the run: hand the dialog's own fields (dates, a day) to the run.
    virtual void beforeRun() {}
    // After the run, whatever its end: clear the progress lines.
    virtual void afterRun() {}
    // Whether a failed run leaves the log window open and "Cancel" disabled (only the close image
    // closes the dialog then).
    void setKeepLogAfterFailure(bool keep) { m_keepLogAfterFailure = keep; }

    // For work of the dialog besides its run (the Stock EOD transfer): while it goes on, the
    // dialog is as during a run (Start, Cancel and the close image disabled, no closing).
    void lockForRun();
    void unlockAfterRun();

    void idle() override;

    // The layout of the window: the title bar, then the dialog's panels above the list
    // (insertAboveList), the list, and what the dialog adds below it (addBelowList).
    void insertAboveList(QWidget* widget);
    void addBelowList(QWidget* widget);
    void addBelowList(QLayout* layout);

    AppContext& m_context;

private:
    std::unique_ptr<TransferRun> m_run;
    TransferDialogKind m_kind;
    QVBoxLayout* m_outer = nullptr;
    StoreListPanel* m_stores = nullptr;
    QToolButton* m_close = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_log = nullptr;
    dlgMessage* m_logWindow = nullptr;
    CancelToken m_cancel;
    QString m_stopReason;
    bool m_running = false;
    bool m_runFailed = false;
    bool m_closeAllowed = false;
    bool m_keepLogAfterFailure = true;
    bool m_startWasEnabled = false;
    bool m_cancelWasEnabled = false;
    QLabel* m_result = nullptr;

    void showResult(const RunSummary& summary);

    void closeEvent(QCloseEvent* event) override;
};

} // namespace tarnwick
