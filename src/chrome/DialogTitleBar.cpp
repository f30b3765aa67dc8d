/*
 * Builds the dark title band of a borderless dialog: a centred title that drags the window and a
 * close button with the drawn white cross. It then adds the grey 1-pixel window edge.
 */
#include "chrome/DialogTitleBar.h"

#include "chrome/CloseImage.h"
#include "chrome/WindowEdge.h"
#include "chrome/WindowDrag.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace tarnwick {

DialogTitleBar AddDialogTitleBar(QDialog* dialog, QVBoxLayout* layout, std::function<void()> onClose)
{
    DialogTitleBar bar;
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    // The label copies the window title once, so a later change of the window title does not reach
    // it.
    bar.title = new QLabel(dialog->windowTitle(), dialog);
    bar.title->setObjectName(QStringLiteral("lblTitle"));
    bar.title->setAlignment(Qt::AlignCenter);
    bar.title->setStyleSheet(
        QStringLiteral("background: #004080; color: white; font: bold 10pt \"Verdana\"; padding: 4px;"));
    MakeWindowDraggableBy(bar.title);
    bar.close = new QToolButton(dialog);
    bar.close->setObjectName(QStringLiteral("ImageButtonClose"));
    bar.close->setIcon(CloseImage());
    bar.close->setAutoRaise(true);
    bar.close->setStyleSheet(QStringLiteral("QToolButton { background: #004080; border: none; padding: 4px; } "
                                            "QToolButton:hover { background: #c00000; }"));
    // An empty onClose falls back to reject(), so the close button then acts as Cancel.
    if (onClose)
        QObject::connect(bar.close, &QToolButton::clicked, dialog, std::move(onClose));
    else
        QObject::connect(bar.close, &QToolButton::clicked, dialog, &QDialog::reject);
    // Stretch 1 gives the title all the width the close button leaves.
    row->addWidget(bar.title, 1);
    row->addWidget(bar.close);
    layout->addLayout(row);
    AddWindowEdge(dialog);
    return bar;
}

} // namespace tarnwick
