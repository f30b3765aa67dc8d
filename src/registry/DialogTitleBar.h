#pragma once

class QDialog;
class QLabel;
class QVBoxLayout;

namespace tarnwick {

// The top of a borderless station dialog: the title label "lblTitle" (the window title, which drags
// the window) and the close picture "ImageButtonClose", which acts as Cancel.
QLabel* AddDialogTitleBar(QDialog* dialog, QVBoxLayout* layout);

} // namespace tarnwick
