#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <list>
#include <memory>
#include <thread>
#include <vector>

namespace tarnwick::bench {

// A network with a round trip of `roundTrip` between the program and a server on this machine, for
// benches: a TCP proxy that listens on `listenAddress` and forwards every connection to
// `serverAddress`, one route per port pair.
//
// How it stands for the network: the connection to the server is opened one round trip after the
// program connected (the handshake), and every byte reaches the other side half a round trip after
// it was sent, in both directions; the rate is not limited (up to 8 MB on the way per direction).
// An end of sending is passed on the same way, so half-closed connections behave as over a network.
//
// FTP in passive mode opens a data connection to a port the server names. A route per passive port
// of the server's range, each listening at the same port number on another loopback address
// (127.0.0.2 for a server on 127.0.0.1), makes those pass through the proxy as well: the reply to
// EPSV names only the port and the client connects to the address of its control connection, the
// proxy's (the server's NAT address answers PASV with the proxy's address too).
class DelayProxy final
{
public:
    struct Route
    {
        int listenPort = 0; // 0: a free port, see listenPort()
        int serverPort = 0;
    };

    // Listens on every route and starts forwarding; throws std::runtime_error when a port cannot be
    // taken.
    DelayProxy(const QString& listenAddress, const QString& serverAddress, const QList<Route>& routes,
               std::chrono::milliseconds roundTrip);
    // Stops listening and cuts the connections still open.
    ~DelayProxy();
    Q_DISABLE_COPY_MOVE(DelayProxy)

    // The port the proxy listens at for `serverPort`; 0 when no route leads there.
    int listenPort(int serverPort) const;
    // Connections taken so far.
    int connections() const { return m_connections.load(); }

private:
    struct Listener
    {
        int socket = -1;
        int listenPort = 0;
        int serverPort = 0;
    };
    struct Link
    {
        int client = -1;
        int serverPort = 0;
        std::thread thread;
        std::atomic<bool> done{false};
    };

    void acceptConnections();
    void forward(Link& link) const;
    void joinFinishedLinks();

    QByteArray m_serverAddress;
    std::chrono::milliseconds m_roundTrip;
    std::vector<Listener> m_listeners;
    int m_stopPipe[2] = {-1, -1};
    std::thread m_acceptor;
    std::list<std::unique_ptr<Link>> m_links; // the acceptor's, then the destructor's
    std::atomic<int> m_connections{0};
};

} // namespace tarnwick::bench
