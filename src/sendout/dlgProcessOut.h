#pragma once

#include "sendout/ZeroDatabases.h"

#include <QDate>
#include <QDialog>

#include <memory>

class QDateEdit;
class QLabel;
class QPushButton;
class QToolButton;

namespace tarnwick {

class SendOutRun;
class StoreListPanel;
struct AppContext;
struct SendOutProgress;

// "[Tarnwick] - [Data Send Out]": the store list, the date range of the Difference mode, and
// "Start", "Cancel" and "Log". Start runs one send-out per opening; the dialog closes only through
// Cancel or its close image, and not while a run goes on.
class dlgProcessOut final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(dlgProcessOut)

public:
    // `context.database` must be set.
    explicit dlgProcessOut(AppContext& context, QWidget* parent = nullptr);
    ~dlgProcessOut() override;

    // "Start": the send-out of the ticked stores (also pressed by the send-out-and-upload chain).
    void cxButton1Click();
    // "Cancel" and the close image.
    void cxButton2Click();
    // "Log": the event-log viewer on "DataOut".
    void cxButton5Click();

    bool running() const { return m_running; }
    // True when an error ended the last run (it was shown in the error box).
    bool runFailed() const { return m_runFailed; }
    StoreListPanel& storeList() { return *m_stores; }
    ZeroDatabases& zeroDatabases() { return m_zero; }
    QDate dateFrom() const;
    QDate dateTo() const;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void FormCreate();
    void showProgress(const SendOutProgress& progress);

    AppContext& m_context;
    ZeroDatabases m_zero;
    StoreListPanel* m_stores = nullptr;
    std::unique_ptr<SendOutRun> m_run;
    bool m_running = false;
    bool m_runFailed = false;
    bool m_closing = false;

    QToolButton* m_close = nullptr;
    QDateEdit* m_dateFrom = nullptr;
    QDateEdit* m_dateTo = nullptr;
    QLabel* m_progress = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_log = nullptr;
};

} // namespace tarnwick
