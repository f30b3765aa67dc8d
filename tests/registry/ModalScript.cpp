/*
 * Implements ModalScript's hook: an application-wide event filter spots each modal dialog as it is
 * shown and then hands it to the next queued step, or rejects it as unexpected.
 */
#include "ModalScript.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <gtest/gtest.h>

namespace tarnwick::test {

ModalScript::ModalScript()
{
    // Filtering on the application sees every object's events, so dialogs created anywhere are
    // caught.
    qApp->installEventFilter(this);
}

ModalScript::~ModalScript()
{
    // Removed again so that the filter never outlives the script.
    qApp->removeEventFilter(this);
}

bool ModalScript::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isModal()) {
            // Acts once exec() runs its own event loop.
            QTimer::singleShot(0, this, [this, target = QPointer<QDialog>(dialog)] { handle(target); });
        }
    }
    return QObject::eventFilter(watched, event);
}

void ModalScript::handle(QPointer<QDialog> dialog)
{
    // The QPointer is null if the dialog was destroyed before the timer fired, and a dialog
    // already hidden needs nothing.
    if (!dialog || !dialog->isVisible())
        return;
    const char* className = dialog->metaObject()->className();
    if (m_steps.empty() || qstrcmp(m_steps.front().className, className) != 0) {
        ++m_unexpected;
        ADD_FAILURE() << "unexpected modal dialog " << className;
        dialog->reject();
        return;
    }
    // Copied and popped before the action runs, so a dialog the action opens meets the next step.
    const Step step = m_steps.front();
    m_steps.pop_front();
    step.action(*dialog);
    // The QPointer check covers an action that deleted the dialog.
    if (dialog && dialog->isVisible()) {
        ADD_FAILURE() << "the step left " << className << " open";
        dialog->reject();
    }
}

} // namespace tarnwick::test
