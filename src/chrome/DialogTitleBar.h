#pragma once

#include <functional>

class QDialog;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace tarnwick {

struct DialogTitleBar
{
    QLabel* title = nullptr;
    QToolButton* close = nullptr;
};

// The top of a borderless dialog: the title label "lblTitle" (the window title, which drags the
// window) and the close picture "ImageButtonClose". The picture calls `onClose`, by default the
// dialog's reject() (Cancel); the transfer dialogs pass their own Cancel, which refuses while a run
// goes on.
DialogTitleBar AddDialogTitleBar(QDialog* dialog, QVBoxLayout* layout, std::function<void()> onClose = {});

} // namespace tarnwick
