#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>

namespace tarnwick::test {

// Acts on the modal dialogs that the code under test opens, in order. Each step waits for the next
// dialog shown modally, checks its class and runs its action on it; the action must close the
// dialog. A modal dialog that no step expects, or one left open by its action, fails the test and
// is rejected, so a test never hangs in exec().
class ModalScript final : public QObject
{
public:
    ModalScript();
    ~ModalScript() override;

    template <typename Dialog> void then(std::function<void(Dialog&)> action)
    {
        m_steps.push_back({Dialog::staticMetaObject.className(), [action](QDialog& dialog) {
                               if (auto* typed = qobject_cast<Dialog*>(&dialog))
                                   action(*typed);
                           }});
    }

    // Every step has run.
    bool finished() const { return m_steps.empty(); }
    int unexpected() const { return m_unexpected; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Step
    {
        const char* className;
        std::function<void(QDialog&)> action;
    };

    void handle(QPointer<QDialog> dialog);

    std::deque<Step> m_steps;
    int m_unexpected = 0;
};

} // namespace tarnwick::test
