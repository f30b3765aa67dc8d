/*
 * Forwards each message request unchanged to the wrapped service and counts those carrying the
 * error icon.
 */
#include "base/CountingMessageService.h"

namespace tarnwick {

CountingMessageService::CountingMessageService(MessageService& inner) : m_inner(inner) {}

MessageAnswer CountingMessageService::show(const MessageRequest& request)
{
    if (request.icon == MessageIcon::Error)
        ++m_errorBoxes;
    return m_inner.show(request);
}

} // namespace tarnwick
