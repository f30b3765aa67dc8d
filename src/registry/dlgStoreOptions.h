#pragma once

#include "base/AppContext.h"
#include "registry/StationActions.h"
#include "registry/StationStore.h"

#include <QDialog>

class QTreeWidget;

namespace tarnwick {

// "[Tarnwick] - [Store Options]": the station list, where stations are created, copied, pasted,
// removed and opened in Store Properties.
class dlgStoreOptions final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(dlgStoreOptions)

public:
    explicit dlgStoreOptions(AppContext& context, QWidget* parent = nullptr);

    // Reads the station table again into the list; the selected station stays selected.
    void RefreshList();

    // The buttons, left to right.
    void NewClick();
    void CopyClick();
    void PasteClick();
    void RemoveClick();
    void PropertiesClick();

    // The code of the selected row, empty when none is selected.
    QString selectedStation() const;
    bool selectStation(const QString& code);
    const StationClipboard& clipboard() const { return m_clipboard; }

private:
    void FormCreate();
    // Asks the question when the key of section CONFIRMATION wants it; false when answered No.
    bool confirmed(const QString& key, const QString& question);
    void showStoreProperties(const QString& code);
    void showError(const std::exception& error);

    AppContext& m_context;
    StationStore m_store;
    int m_changedDays = 0;
    StationClipboard m_clipboard;
    QTreeWidget* m_list = nullptr;
};

} // namespace tarnwick
