#pragma once

#include "transfer_ui/TransferDialog.h"

#include <QDate>

class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;

namespace tarnwick {

class DriveRun;

// What the two drive dialogs add to a transfer dialog: the Stock EOD panel, offered where the
// installation exchanges stock end-of-day files, whose transfer goes before the packages.
//
// While a run goes on, a line shows the bytes moved of the package on its way ("1.2 MB of 20.0 MB";
// with one station at a time), and another the stations done ("2 of 5 stations done").
//
// Object names for tests and style sheets: "PanelStockEod", "btnStockEod", "dtStockEod",
// "lblStockEodPath", "lblBytes", "lblStations", and those of TransferDialog.
class DriveDialog : public TransferDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DriveDialog)

public:
    ~DriveDialog() override;

    // "Start" ("cxButton1"), "Cancel" ("cxButton2") and the close image, "Log" ("cxButton5").
    void cxButton1Click() { startRun(); }
    void cxButton2Click() { closeByUser(); }
    void cxButton5Click() { showEventLog(); }
    // "Stock EOD": the stock end-of-day transfer alone.
    void btnStockEodClick();

    bool stockEodPanelShown() const;
    bool stockEodPathShown() const;
    QString stockEodPathText() const;
    QDate stockEodDate() const;
    // The bytes line; empty before and after a run.
    QString bytesText() const;
    // The stations line; empty before and after a run.
    QString stationsText() const;
    void setStockEodDate(const QDate& day);
    // The command-line FTP client the stock end-of-day transfer starts (StockEodClientProgram by
    // default).
    void setStockEodClient(const QString& program);

protected:
    DriveDialog(AppContext& context, std::unique_ptr<DriveRun> run, TransferDialogKind kind,
                const QString& objectName, const QString& title, QWidget* parent);
    DriveRun& driveRun();
    // Shows the Stock EOD panel (and its date picker) and the path label.
    void showStockEod(bool panel, bool datePicker, bool pathLabel);
    void bytesMoved(qint64 done, qint64 total) override;
    void stationFinished(int done, int count, const QString& station) override;
    void afterRun() override;

private:
    QFrame* m_stockEodPanel = nullptr;
    QPushButton* m_stockEodButton = nullptr;
    QDateEdit* m_stockEodDate = nullptr;
    QLabel* m_stockEodPath = nullptr;
    QLabel* m_bytes = nullptr;
    QLabel* m_stations = nullptr;
    bool m_stockEodRunning = false;
};

} // namespace tarnwick
