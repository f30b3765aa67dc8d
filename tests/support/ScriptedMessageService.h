#pragma once

#include "base/MessageService.h"

#include <QList>

#include <deque>

namespace tarnwick::test {

// Records every message and answers questions from a queue set in advance (Yes when it is empty).
class ScriptedMessageService final : public MessageService
{
public:
    MessageAnswer show(const MessageRequest& request) override;

    void setNextAnswer(MessageAnswer answer) { m_answers.push_back(answer); }
    const QList<MessageRequest>& shown() const { return m_shown; }
    QStringList texts() const;

private:
    std::deque<MessageAnswer> m_answers;
    QList<MessageRequest> m_shown;
};

} // namespace tarnwick::test
