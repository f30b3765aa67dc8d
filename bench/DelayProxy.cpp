#include "DelayProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <string>

namespace tarnwick::bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr qsizetype ReadSize = 64 * 1024;
// Bytes on the way in one direction before the proxy stops reading: a TCP window of sorts.
constexpr qsizetype MaxInFlight = 8 * 1024 * 1024;

sockaddr_in socketAddress(const QByteArray& address, int port)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_port = htons(quint16(port));
    if (inet_pton(AF_INET, address.constData(), &result.sin_addr) != 1)
        throw std::runtime_error("not an IPv4 address: " + address.toStdString());
    return result;
}

void setNonBlocking(int socket)
{
    fcntl(socket, F_SETFL, fcntl(socket, F_GETFL) | O_NONBLOCK);
}

// Small FTP replies and commands go out at once, as the endpoints send them.
void setNoDelay(int socket)
{
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Bytes read from one side, due at the other side half a round trip later; an empty chunk with
// `end` set passes on the end of sending.
struct Chunk
{
    Clock::time_point due;
    QByteArray bytes;
    bool end = false;
};

struct Direction
{
    std::deque<Chunk> chunks;
    qsizetype inFlight = 0;
    qsizetype written = 0; // of the first chunk
    bool readEnded = false;
    bool finished = false; // the end has been passed on

    bool dueAt(Clock::time_point now) const { return !chunks.empty() && chunks.front().due <= now; }
    bool wantsToRead() const { return !readEnded && inFlight < MaxInFlight; }
};

// Reads what `from` has; false when the connection broke.
bool readInto(int from, Direction& direction, Clock::time_point due)
{
    QByteArray bytes(ReadSize, Qt::Uninitialized);
    const ssize_t got = recv(from, bytes.data(), std::size_t(bytes.size()), MSG_DONTWAIT);
    if (got < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    if (got == 0) {
        direction.chunks.push_back(Chunk{due, {}, true});
        direction.readEnded = true;
        return true;
    }
    bytes.truncate(got);
    direction.inFlight += got;
    direction.chunks.push_back(Chunk{due, std::move(bytes), false});
    return true;
}

// Writes the chunks that are due to `to` as far as it takes them; false when the connection broke.
bool writeDue(int to, Direction& direction, Clock::time_point now)
{
    while (direction.dueAt(now)) {
        Chunk& chunk = direction.chunks.front();
        if (chunk.end) {
            shutdown(to, SHUT_WR);
            direction.chunks.pop_front();
            direction.finished = true;
            continue;
        }
        const ssize_t sent =
            send(to, chunk.bytes.constData() + direction.written,
                 std::size_t(chunk.bytes.size() - direction.written), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        direction.written += sent;
        if (direction.written == chunk.bytes.size()) {
            direction.inFlight -= chunk.bytes.size();
            direction.written = 0;
            direction.chunks.pop_front();
        }
    }
    return true;
}

int millisecondsUntil(Clock::time_point when, Clock::time_point now)
{
    if (when <= now)
        return 0;
    // Rounded up, so the wake-up finds the chunk due.
    return int(std::chrono::ceil<std::chrono::milliseconds>(when - now).count());
}

} // namespace

DelayProxy::DelayProxy(const QString& listenAddress, const QString& serverAddress, const QList<Route>& routes,
                       std::chrono::milliseconds roundTrip)
    : m_serverAddress(serverAddress.toLatin1()), m_roundTrip(roundTrip)
{
    const QByteArray address = listenAddress.toLatin1();
    const auto closeAll = [this] {
        for (const Listener& listener : m_listeners)
            close(listener.socket);
        m_listeners.clear();
    };
    for (const Route& route : routes) {
        const int listening = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        setsockopt(listening, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in bound = socketAddress(address, route.listenPort);
        socklen_t length = sizeof bound;
        if (listening < 0 || bind(listening, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0 ||
            listen(listening, 64) != 0 ||
            getsockname(listening, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
            const std::string reason = std::strerror(errno);
            if (listening >= 0)
                close(listening);
            closeAll();
            throw std::runtime_error("the proxy cannot listen on " + address.toStdString() + ":" +
                                     std::to_string(route.listenPort) + ": " + reason);
        }
        setNonBlocking(listening);
        m_listeners.push_back(Listener{listening, ntohs(bound.sin_port), route.serverPort});
    }
    if (pipe2(m_stopPipe, O_CLOEXEC) != 0) {
        closeAll();
        throw std::runtime_error("the proxy cannot make its stop pipe");
    }
    m_acceptor = std::thread([this] { acceptConnections(); });
}

DelayProxy::~DelayProxy()
{
    // The pipe is never read: once written, it wakes every poll of the proxy for good.
    const char stop = 1;
    (void)!write(m_stopPipe[1], &stop, 1);
    m_acceptor.join();
    for (const std::unique_ptr<Link>& link : m_links)
        link->thread.join();
    for (const Listener& listener : m_listeners)
        close(listener.socket);
    close(m_stopPipe[0]);
    close(m_stopPipe[1]);
}

int DelayProxy::listenPort(int serverPort) const
{
    for (const Listener& listener : m_listeners) {
        if (listener.serverPort == serverPort)
            return listener.listenPort;
    }
    return 0;
}

void DelayProxy::acceptConnections()
{
    std::vector<pollfd> watched;
    watched.push_back(pollfd{m_stopPipe[0], POLLIN, 0});
    for (const Listener& listener : m_listeners)
        watched.push_back(pollfd{listener.socket, POLLIN, 0});
    for (;;) {
        if (poll(watched.data(), watched.size(), 1000) < 0 && errno != EINTR)
            return;
        if (watched.front().revents != 0)
            return;
        for (std::size_t i = 1; i < watched.size(); ++i) {
            if ((watched[i].revents & POLLIN) == 0)
                continue;
            const int client = accept4(watched[i].fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (client < 0)
                continue;
            setNoDelay(client);
            ++m_connections;
            auto link = std::make_unique<Link>();
            link->client = client;
            link->serverPort = m_listeners[i - 1].serverPort;
            Link& started = *link;
            m_links.push_back(std::move(link));
            started.thread = std::thread([this, &started] {
                forward(started);
                started.done = true;
            });
        }
        joinFinishedLinks();
    }
}

void DelayProxy::joinFinishedLinks()
{
    for (auto it = m_links.begin(); it != m_links.end();) {
        if ((*it)->done) {
            (*it)->thread.join();
            it = m_links.erase(it);
        } else {
            ++it;
        }
    }
}

void DelayProxy::forward(Link& link) const
{
    const int client = link.client;
    int server = -1;
    const Clock::duration oneWay = m_roundTrip / 2;
    const Clock::time_point connectAt = Clock::now() + m_roundTrip;
    Direction up;   // client to server
    Direction down; // server to client
    for (;;) {
        Clock::time_point now = Clock::now();
        if (server < 0 && now >= connectAt) {
            server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const sockaddr_in target = socketAddress(m_serverAddress, link.serverPort);
            if (server < 0 || connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0)
                break; // the program sees its connection closed, as when a server refuses
            setNonBlocking(server);
            setNoDelay(server);
        }
        if ((server >= 0 && !writeDue(server, up, now)) || !writeDue(client, down, now))
            break;
        if (up.finished && down.finished)
            break;

        pollfd watched[3] = {{m_stopPipe[0], POLLIN, 0}, {client, 0, 0}, {server, 0, 0}};
        if (up.wantsToRead())
            watched[1].events |= POLLIN;
        if (down.dueAt(now))
            watched[1].events |= POLLOUT;
        if (server >= 0 && down.wantsToRead())
            watched[2].events |= POLLIN;
        if (server >= 0 && up.dueAt(now))
            watched[2].events |= POLLOUT;
        // Wake up when the next chunk falls due or the server is to be connected.
        int timeout = -1;
        const auto wakeAt = [&](Clock::time_point when) {
            const int wait = millisecondsUntil(when, now);
            timeout = timeout < 0 ? wait : std::min(timeout, wait);
        };
        if (server < 0)
            wakeAt(connectAt);
        if (!up.chunks.empty() && !up.dueAt(now))
            wakeAt(up.chunks.front().due);
        if (!down.chunks.empty() && !down.dueAt(now))
            wakeAt(down.chunks.front().due);
        // A socket with nothing to wait for is left out (fd -1), so a hang-up it reports cannot keep
        // the loop spinning while chunks are still on their way.
        for (pollfd& entry : watched) {
            if (entry.events == 0)
                entry.fd = -1;
        }
        if (poll(watched, 3, timeout) < 0 && errno != EINTR)
            break;
        if (watched[0].revents != 0)
            break;
        now = Clock::now();
        if ((watched[1].revents & (POLLIN | POLLHUP | POLLERR)) && up.wantsToRead() &&
            !readInto(client, up, now + oneWay))
            break;
        if (server >= 0 && (watched[2].revents & (POLLIN | POLLHUP | POLLERR)) && down.wantsToRead() &&
            !readInto(server, down, now + oneWay))
            break;
    }
    close(client);
    if (server >= 0)
        close(server);
}

} // namespace tarnwick::bench
