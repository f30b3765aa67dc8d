#pragma once

#include "base/MessageService.h"

namespace tarnwick {

// Passes every box on and counts the error boxes, so an unattended job's exit code sees every
// failure that was shown, also those before and after its chain.
class CountingMessageService final : public MessageService
{
public:
    explicit CountingMessageService(MessageService& inner);

    MessageAnswer show(const MessageRequest& request) override;
    int errorBoxes() const { return m_errorBoxes; }

private:
    MessageService& m_inner;
    int m_errorBoxes = 0;
};

} // namespace tarnwick
