#pragma once

#include "base/AppContext.h"
#include "registry/CopyToRow.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace tarnwick {

// "[Tarnwick] - [Copy to Store]": sets one job of a station in any number of stores at once and
// logs every statement it runs.
class dlgCopyTo final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(dlgCopyTo)

public:
    dlgCopyTo(AppContext& context, const CopyToRow& row, QWidget* parent = nullptr);

    const CopyToRow& row() const { return m_row; }
    // "OK": runs the job's statements for every ticked store; nothing when no store is ticked.
    void okClick();
    // "Tick All" and "Un-tick".
    void tickAll();
    void untickAll();

private:
    void FormCreate();
    QStringList tickedStores() const;
    void setTicks(bool ticked);

    AppContext& m_context;
    CopyToRow m_row;
    QStackedWidget* m_pages = nullptr;
    QTreeWidget* m_stores = nullptr;
    QPlainTextEdit* m_log = nullptr;
    QLabel* m_rowCaption = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_tickAll = nullptr;
    QPushButton* m_untick = nullptr;
};

} // namespace tarnwick
