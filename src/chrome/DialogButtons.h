#pragma once

#include <functional>

class QDialog;
class QPushButton;
class QVBoxLayout;

namespace tarnwick {

struct OkCancelButtons
{
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

// The row at the foot of a settings dialog: "OK" ("btnOK") calls `onOk`, "Cancel" ("btnCancel")
// rejects the dialog.
OkCancelButtons AddOkCancelButtons(QDialog* dialog, QVBoxLayout* layout, std::function<void()> onOk);

} // namespace tarnwick
