/*
 * Records each request before answering it. A request whose buttons are only Ok always gets Ok and
 * leaves the queue untouched; any other takes the next queued answer, or Yes when none is left.
 */
#include "support/ScriptedMessageService.h"

#include <QStringList>

namespace tarnwick::test {

MessageAnswer ScriptedMessageService::show(const MessageRequest& request)
{
    m_shown.append(request);
    if (request.buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    if (m_answers.empty())
        return MessageAnswer::Yes;
    const MessageAnswer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

QStringList ScriptedMessageService::texts() const
{
    QStringList result;
    for (const MessageRequest& request : m_shown)
        result << request.text;
    return result;
}

} // namespace tarnwick::test
