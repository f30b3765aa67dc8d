#include "data/CancelWatch.h"

#include "base/CancelToken.h"

#include "data/FirebirdClient.h"

#include <chrono>

using namespace Firebird;

namespace tarnwick {

namespace {

// How often the token is looked at: a stop should take effect well within a second.
constexpr std::chrono::milliseconds LookEvery{50};

} // namespace

CancelWatch::CancelWatch(IAttachment* attachment, const CancelToken* token)
    : m_attachment(attachment), m_token(token)
{
    if (m_token)
        m_thread = std::jthread([this](const std::stop_token& stop) { watch(stop); });
}

CancelWatch::~CancelWatch()
{
    end();
}

void CancelWatch::watch(const std::stop_token& stop)
{
    fb::Status statusHolder;
    std::unique_lock lock(m_mutex);
    while (!stop.stop_requested()) {
        if (m_token->requested()) {
            try {
                m_attachment->cancelOperation(statusHolder.get(), fb_cancel_raise);
                m_fired = true;
                return;
            } catch (const FbException&) {
                // "nothing to cancel": the statement has not started yet (or has ended); look again.
            }
        }
        m_wake.wait_for(lock, stop, LookEvery, [] { return false; });
    }
}

bool CancelWatch::end()
{
    if (m_ended)
        return m_fired;
    m_ended = true;
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
    if (m_fired) {
        // A cancel that found the statement ending stays pending on the attachment and would fail
        // its next call (the commit); switching cancelling off and on again drops it.
        try {
            fb::Status statusHolder;
            m_attachment->cancelOperation(statusHolder.get(), fb_cancel_disable);
            m_attachment->cancelOperation(statusHolder.get(), fb_cancel_enable);
        } catch (const FbException&) {
            // The attachment is gone; nothing stays pending on it.
        }
    }
    return m_fired;
}

} // namespace tarnwick
