#include "base/StopSignalWatcher.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace tarnwick {

namespace {

constexpr int StopSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end the handler uses; -1 while no watcher lives. A handler cannot reach an object.
std::atomic<int> handlerPipe{-1};

void forwardSignal(int signal)
{
    const int savedErrno = errno;
    const int fd = handlerPipe.load();
    if (fd >= 0) {
        const unsigned char number = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    }
    errno = savedErrno;
}

} // namespace

StopSignalWatcher::StopSignalWatcher(std::function<void(int signal)> onSignal) : m_onSignal(std::move(onSignal))
{
    if (handlerPipe.load() >= 0)
        throw std::logic_error("A stop signal watcher exists already");
    if (::pipe2(m_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("Cannot create the stop signal pipe");
    // A full pipe must not block the handler; stops beyond the first few say nothing new.
    ::fcntl(m_pipe[1], F_SETFL, ::fcntl(m_pipe[1], F_GETFL) | O_NONBLOCK);
    handlerPipe.store(m_pipe[1]);
    m_thread = std::thread([this] {
        for (;;) {
            unsigned char number = 0;
            const ssize_t got = ::read(m_pipe[0], &number, 1);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0 || number == 0)
                return; // 0: the watcher ends
            m_onSignal(number);
        }
    });
    struct sigaction action{};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : StopSignals)
        ::sigaction(signal, &action, nullptr);
}

StopSignalWatcher::~StopSignalWatcher()
{
    // The engine keeps calling forwardSignal from its handlers; with the pipe gone it does nothing.
    handlerPipe.store(-1);
    const unsigned char end = 0;
    while (::write(m_pipe[1], &end, 1) < 0 && errno == EINTR) {
    }
    m_thread.join();
    ::close(m_pipe[0]);
    // The write end stays open: a handler that read its number just before may still write to it.
    // The handlers stay too; putting back the defaults would replace the engine's own.
}

QString StopSignalWatcher::StopReason(int signal)
{
    return QStringLiteral("Stopped by signal %1").arg(signal);
}

} // namespace tarnwick
