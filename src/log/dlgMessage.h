#pragma once

#include "log/EventLogWriter.h"
#include "log/LogService.h"

#include <QWidget>

class QLabel;
class QTextEdit;
class QToolButton;

namespace tarnwick {

// The log window of one run: a borderless window of the main window's size and colour whose text
// box shows a line per record (error records in red) while the records go to the month's table.
// The run that creates it frees it at its end; its close image only hides it, so the run can go on
// writing.
class dlgMessage final : public QWidget, public LogService
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(dlgMessage)

public:
    static constexpr int WindowWidth = 792;
    static constexpr int WindowHeight = 573;

    // `parent` is the run's dialog, which the window stays in front of; free this window before it.
    dlgMessage(EventLogTable& table, const Clock& clock, MessageService& messages, QWidget* parent = nullptr);
    ~dlgMessage() override;

    // Writes the screen line, then the record (a failed write is shown in a plain message box and
    // the call returns normally), then shows the window with the newest line in view.
    void AddLogRecord(const QString& store, const QString& logKind, int errorFlag, const QString& message,
                      const QString& description) override;
    void ClearLogText() override;

    QString logText() const;

private:
    // An error line is drawn in the error red (see ErrorTextColour).
    void appendLine(const QString& line, bool error);
    // Puts the window beside its run's dialog, inside the screen, the first time it shows.
    void placeBesideOwner();

    EventLogWriter m_writer;
    QLabel* m_title = nullptr;
    QToolButton* m_close = nullptr;
    bool m_placed = false;
    QTextEdit* m_text = nullptr;
};

} // namespace tarnwick
