#pragma once

#include "transfer_ui/TransferDialog.h"

#include <QDate>

class QDateEdit;
class QLabel;

namespace tarnwick {

class SendOutRun;

// "[Tarnwick] - [Data Send Out]": the store list, the date range of the Difference mode, and
// "Start", "Cancel" and "Log". Start runs one send-out per opening; the dialog closes only through
// Cancel or its close image, and not while a run goes on.
class dlgProcessOut final : public TransferDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(dlgProcessOut)

public:
    // `context.database` must be set.
    explicit dlgProcessOut(AppContext& context, QWidget* parent = nullptr);
    ~dlgProcessOut() override;

    // "Start": the send-out of the ticked stores.
    void cxButton1Click() { startRun(); }
    // "Cancel" and the close image.
    void cxButton2Click() { closeByUser(); }
    // "Log": the event-log viewer on "DataOut".
    void cxButton5Click() { showEventLog(); }

    SendOutRun& sendOutRun();
    QDate dateFrom() const;
    QDate dateTo() const;

protected:
    // The date-range check: its error box, and Start stays enabled.
    bool startAllowed() override;
    void beforeRun() override;
    void afterRun() override;
    void stationStarted(int number, int count, const QString& station) override;
    void stationFinished(int done, int count, const QString& station) override;
    void stepStarted(const QString& text) override;

private:
    void FormCreate();

    QDateEdit* m_dateFrom = nullptr;
    QDateEdit* m_dateTo = nullptr;
    QLabel* m_progress = nullptr;
    QString m_station; // the progress line's station part
};

} // namespace tarnwick
