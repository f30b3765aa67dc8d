#pragma once

#include "base/AppContext.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace tarnwick {

class SendInRun;
class StoreListPanel;
class dlgMessage;

// "[Tarnwick] - [Data in]": the store list with its file panels, the "Excl Stock's Cost" setting
// (shown, not changeable), Start, Cancel and Log, and the progress of the run (store n of m, the
// package, the job). One run per opening; while it goes on the dialog cannot be closed.
class dlgProcessIn final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(dlgProcessIn)

public:
    // Runs the creation steps; when one fails its error is shown and the dialog opens incomplete.
    explicit dlgProcessIn(AppContext& context, QWidget* parent = nullptr);
    ~dlgProcessIn() override;

    // "Start" (cxButton1).
    void StartClick();
    // "Cancel": closes the dialog (refused while a run goes on).
    void CancelClick();
    // "Log" (cxButton5): the event log of kind "DataIn".
    void LogClick();

    bool isRunning() const { return m_running; }
    // True when an error ended the last run (it was shown in the error box).
    bool runFailed() const { return m_runFailed; }
    SendInRun& run() { return *m_run; }
    StoreListPanel& stores() { return *m_stores; }

    // Closing by any other way than Cancel or the close image is refused.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class Progress;

    void FormCreate();
    void closeByUser();
    void clearProgress();

    AppContext& m_context;
    std::unique_ptr<SendInRun> m_run;
    std::unique_ptr<Progress> m_progress;
    StoreListPanel* m_stores = nullptr;
    QCheckBox* m_cbPluCOST = nullptr;
    QLabel* m_lblStation = nullptr;
    QLabel* m_lblStore = nullptr;
    QLabel* m_lblPackage = nullptr;
    QLabel* m_lblJob = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_log = nullptr;
    QToolButton* m_close = nullptr;
    dlgMessage* m_logWindow = nullptr;
    bool m_running = false;
    bool m_runFailed = false;
    bool m_closePermitted = false;
};

} // namespace tarnwick
