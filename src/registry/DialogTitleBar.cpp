/*
 * Adds the title row of a borderless station dialog to the given layout: a centred, draggable
 * label with the dialog's present title, and the style's standard close icon, which rejects the
 * dialog. The label is returned because it copies the title once, so a later title change has to
 * be set on it.
 */
#include "registry/DialogTitleBar.h"

#include "app/WindowDrag.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace tarnwick {

QLabel* AddDialogTitleBar(QDialog* dialog, QVBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    auto* title = new QLabel(dialog->windowTitle(), dialog);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(
        QStringLiteral("background: #004080; color: white; font: bold 10pt \"Verdana\"; padding: 4px;"));
    MakeWindowDraggableBy(title);
    auto* close = new QToolButton(dialog);
    close->setObjectName(QStringLiteral("ImageButtonClose"));
    close->setIcon(dialog->style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    QObject::connect(close, &QToolButton::clicked, dialog, &QDialog::reject);
    row->addWidget(title, 1);
    row->addWidget(close);
    layout->addLayout(row);
    return title;
}

} // namespace tarnwick
