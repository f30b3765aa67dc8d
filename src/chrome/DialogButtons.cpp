/*
 * Adds a right-aligned OK and Cancel row to a dialog's vertical layout, wires both buttons and
 * returns them so the caller can change them further.
 */
#include "chrome/DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarnwick {

OkCancelButtons AddOkCancelButtons(QDialog* dialog, QVBoxLayout* layout, std::function<void()> onOk)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    OkCancelButtons buttons{new QPushButton(QStringLiteral("OK"), dialog),
                            new QPushButton(QStringLiteral("Cancel"), dialog)};
    buttons.ok->setObjectName(QStringLiteral("btnOK"));
    buttons.cancel->setObjectName(QStringLiteral("btnCancel"));
    row->addWidget(buttons.ok);
    row->addWidget(buttons.cancel);
    row->addSpacing(8);
    layout->addLayout(row);
    // With the dialog as context, the connections end when the dialog is destroyed. OK does not
    // close the dialog itself; that is left to onOk.
    QObject::connect(buttons.ok, &QPushButton::clicked, dialog, std::move(onOk));
    QObject::connect(buttons.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

} // namespace tarnwick
