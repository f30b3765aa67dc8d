#pragma once

#include "transfer_ui/TransferDialog.h"

class QCheckBox;
class QLabel;

namespace tarnwick {

class SendInRun;

// "[Tarnwick] - [Data in]": the store list with its file panels, the "Excl Stock's Cost" setting
// (shown, not changeable), Start, Cancel and Log, and the progress of the run (store n of m, the
// package, the job). One run per opening; while it goes on the dialog cannot be closed.
class dlgProcessIn final : public TransferDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(dlgProcessIn)

public:
    // Runs the creation steps; when one fails its error is shown and the dialog opens incomplete.
    explicit dlgProcessIn(AppContext& context, QWidget* parent = nullptr);
    ~dlgProcessIn() override;

    // "Start" (cxButton1).
    void StartClick() { startRun(); }
    // "Cancel": closes the dialog (refused while a run goes on).
    void CancelClick() { closeByUser(); }
    // "Log" (cxButton5): the event log of kind "DataIn".
    void LogClick() { showEventLog(); }

    bool isRunning() const { return running(); }
    SendInRun& run();
    StoreListPanel& stores() { return storeList(); }

protected:
    void stationStarted(int number, int count, const QString& station) override;
    void packageStarted(const QString& station, const QString& package, int number, int count) override;
    void stepStarted(const QString& text) override;
    void afterRun() override;

private:
    void FormCreate();

    QCheckBox* m_cbPluCOST = nullptr;
    QLabel* m_lblStation = nullptr;
    QLabel* m_lblStore = nullptr;
    QLabel* m_lblPackage = nullptr;
    QLabel* m_lblJob = nullptr;
};

} // namespace tarnwick
