/*
 * Turns a MessageRequest into a modal QMessageBox and maps the pressed button back to a
 * MessageAnswer: a Yes/No request answers Yes or No, and every other request shows only OK and
 * answers Ok.
 */
#include "app/WidgetMessageService.h"

#include <QApplication>
#include <QMessageBox>

namespace tarnwick {

MessageAnswer WidgetMessageService::show(const MessageRequest& request)
{
    // With no parent set, the box is placed over whichever window is active, and with none active
    // it has no parent.
    QMessageBox box(m_parent ? m_parent : QApplication::activeWindow());
    box.setWindowTitle(QApplication::applicationName());
    box.setText(request.text);
    switch (request.icon) {
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MessageIcon::Confirmation: box.setIcon(QMessageBox::Question); break;
    case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    }
    if (request.buttons == MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MessageAnswer::Ok;
}

} // namespace tarnwick
