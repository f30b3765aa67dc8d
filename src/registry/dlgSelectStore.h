#pragma once

#include "base/AppContext.h"

#include <QDialog>

class QTreeWidget;

namespace tarnwick {

// "[Tarnwick] - [Select Store]": picks the store of a new station among the stores that are not
// stations yet.
class dlgSelectStore final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(dlgSelectStore)

public:
    explicit dlgSelectStore(AppContext& context, QWidget* parent = nullptr);

    // Shows the dialog modally; the chosen store code, empty when none was chosen.
    QString selectStore();
    // "OK": takes the selected row's code and closes, or says that no row is selected.
    void okClick();
    const QString& chosenStore() const { return m_chosen; }

private:
    void FormCreate();

    AppContext& m_context;
    QTreeWidget* m_list = nullptr;
    QString m_chosen;
};

} // namespace tarnwick
