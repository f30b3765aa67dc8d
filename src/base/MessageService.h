#pragma once

#include <QString>

namespace tarnwick {

enum class MessageIcon { None, Information, Warning, Error, Confirmation };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

struct MessageRequest
{
    QString text;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    // Taken when nobody is there to answer (an unattended job).
    MessageAnswer defaultAnswer = MessageAnswer::Ok;
};

// Every message box of the program goes through here, so an unattended job never waits for a click
// and a test can answer in advance.
class MessageService
{
public:
    virtual ~MessageService() = default;
    virtual MessageAnswer show(const MessageRequest& request) = 0;

    // The standard error box.
    void error(const QString& text) { show({text, MessageIcon::Error, MessageButtons::Ok, MessageAnswer::Ok}); }
    void information(const QString& text)
    {
        show({text, MessageIcon::Information, MessageButtons::Ok, MessageAnswer::Ok});
    }
    // A box with no icon.
    void plain(const QString& text) { show({text, MessageIcon::None, MessageButtons::Ok, MessageAnswer::Ok}); }
    // Yes/No question; `unattendedAnswer` is the answer taken when nobody is at the screen.
    bool ask(const QString& text, MessageIcon icon, bool unattendedAnswer = false)
    {
        return show({text, icon, MessageButtons::YesNo,
                     unattendedAnswer ? MessageAnswer::Yes : MessageAnswer::No}) == MessageAnswer::Yes;
    }
};

// For runs without a user: the message goes to standard error and the default answer is taken.
class StderrMessageService final : public MessageService
{
public:
    MessageAnswer show(const MessageRequest& request) override;
};

} // namespace tarnwick
