#pragma once

#include "log/EventLogFilter.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace tarnwick {

class Clock;
class EventLogModel;
class EventLogTable;
class MessageService;

// The event-log viewer: the records of one log kind in a date range, on request errors only, with
// the detail of the current record below the grid, and "[Clear log]" for the whole kind.
class dlgEvents final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(dlgEvents)

public:
    dlgEvents(EventLogTable& table, const Clock& clock, MessageService& messages, QWidget* parent = nullptr);
    ~dlgEvents() override;

    // Shows the viewer modally for `logKind` and returns when it closes.
    int ShowEventLog(const QString& logKind);
    // What ShowEventLog does before it waits: remembers the kind, sets the title, lists the records.
    void setLogKind(const QString& logKind);
    QString logKind() const { return m_logKind; }

    // The "..." button and the error check box: lists the records that pass the current choices.
    void applyFilter();
    EventLogFilter filter() const;
    // "[Clear log]": after a confirmation, deletes every record of the kind.
    void clearLog();

private:
    void buildWindow();
    void showMessageOf(const QModelIndex& current);

    EventLogTable& m_table;
    MessageService& m_messages;
    QString m_logKind;
    EventLogModel* m_model = nullptr;
    QDateEdit* m_dateFrom = nullptr;
    QDateEdit* m_dateTo = nullptr;
    QPushButton* m_applyFilter = nullptr;
    QCheckBox* m_errorsOnly = nullptr;
    QPushButton* m_clearLog = nullptr;
    QTableView* m_grid = nullptr;
    QPlainTextEdit* m_message = nullptr;
    QLabel* m_title = nullptr;
};

// The "Log" button of a transfer dialog: creates the viewer, shows it modally for `logKind`, frees it.
void ShowEventLog(EventLogTable& table, const Clock& clock, MessageService& messages, const QString& logKind,
                  QWidget* parent = nullptr);

} // namespace tarnwick
