#pragma once

#include "base/AppContext.h"
#include "drive/DriveRunContext.h"
#include "transfer_ui/TransferDialogKind.h"

#include <QDate>
#include <QDialog>

class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;

namespace tarnwick {

class StockEodTransfer;
class StoreListPanel;
class dlgMessage;

// What the two drive dialogs share: the borderless window with its title and close image, the
// store list with its file panels, "Start", "Cancel", "Log", and the Stock EOD panel. "Start" runs
// once per opening; the dialog closes only through "Cancel" or the close image, and not at all
// while a run is going.
//
// Object names for tests and style sheets: "lblTitle", "ImageButtonClose", "cxButton1" (Start),
// "cxButton2" (Cancel), "cxButton5" (Log), "PanelStockEod", "btnStockEod", "dtStockEod",
// "lblStockEodPath", and those of StoreListPanel.
class DriveDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DriveDialog)

public:
    ~DriveDialog() override;

    // "Start": with at least one ticked row, opens the log window, runs the stock end-of-day
    // transfer first when its panel is shown, then the dialog's run, and refills the list. A
    // failure that ends the run is shown in the standard error box; "Cancel" then stays disabled
    // and the log window stays open.
    void cxButton1Click();
    // "Cancel" and the close image: allow closing and close.
    void cxButton2Click();
    // "Log": the event log of the dialog's kind.
    void cxButton5Click();
    // "Stock EOD".
    void btnStockEodClick();

    StoreListPanel& storeList() { return *m_stores; }
    bool stockEodPanelShown() const;
    bool stockEodPathShown() const;
    QString stockEodPathText() const;
    QDate stockEodDate() const;
    void setStockEodDate(const QDate& day);
    bool running() const { return m_running; }
    // True when an error ended the last run (it was shown in the error box).
    bool runFailed() const { return m_runFailed; }
    // The log window of the last run while it is open; null otherwise.
    dlgMessage* logWindow() const { return m_logWindow; }

    // The command-line FTP client the stock end-of-day transfer starts (StockEodClientProgram by
    // default).
    void setStockEodClient(const QString& program) { m_stockEodClient = program; }
    // How the runs keep the window responsive (by default they let Qt process pending events).
    void setRunHooks(const DriveRunHooks& hooks) { m_hooks = hooks; }

    void done(int result) override;

protected:
    DriveDialog(AppContext& context, TransferDialogKind kind, const QString& title, QWidget* parent);

    // The creation common to both: the FtpLog folder, then the store list with its regions. False
    // when a step failed (shown in the error box); the rest of the preparation is then skipped.
    bool prepare();
    // Shows the Stock EOD panel (and its date picker) and the path label.
    void showStockEod(bool panel, bool datePicker, bool pathLabel);

    virtual void runStockEod(StockEodTransfer& transfer) = 0;
    virtual void runTransfer(const DriveRunContext& context, const DriveRunHooks& hooks) = 0;

    AppContext& m_context;

    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow(const QString& title);
    bool runAll();

    TransferDialogKind m_kind;
    StoreListPanel* m_stores = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_log = nullptr;
    QFrame* m_stockEodPanel = nullptr;
    QPushButton* m_stockEodButton = nullptr;
    QDateEdit* m_stockEodDate = nullptr;
    QLabel* m_stockEodPath = nullptr;
    dlgMessage* m_logWindow = nullptr;
    QString m_stockEodClient;
    DriveRunHooks m_hooks;
    bool m_closeAllowed = false;
    bool m_running = false;
    bool m_runFailed = false;
};

} // namespace tarnwick
