/*
 * Stands in for a user: each request goes to standard error with a word for its icon, and the
 * request's default answer is returned at once.
 */
#include "base/MessageService.h"

#include <cstdio>

namespace tarnwick {

MessageAnswer StderrMessageService::show(const MessageRequest& request)
{
    const char* kind = "message";
    switch (request.icon) {
    case MessageIcon::Error: kind = "error"; break;
    case MessageIcon::Warning: kind = "warning"; break;
    case MessageIcon::Information: kind = "information"; break;
    case MessageIcon::Confirmation: kind = "question"; break;
    case MessageIcon::None: break;
    }
    std::fprintf(stderr, "tarnwick %s: %s\n", kind, request.text.toLocal8Bit().constData());
    // Yes/No questions also say which answer was taken.
    if (request.buttons == MessageButtons::YesNo)
        std::fprintf(stderr, "tarnwick: answered %s (nobody at the screen)\n",
                     request.defaultAnswer == MessageAnswer::Yes ? "Yes" : "No");
    std::fflush(stderr);
    return request.defaultAnswer;
}

} // namespace tarnwick
