#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace tarnwick::test {

// A peer on 127.0.0.1 that plays a fixed part and hangs up: each step is a reply line to send,
// "read" (wait for one command) or "reset" (abort the connection).
class ScriptedPeer
{
public:
    Q_DISABLE_COPY_MOVE(ScriptedPeer)

    explicit ScriptedPeer(const QStringList& steps)
    {
        static const QString script = QStringLiteral(
            "import socket, struct, sys\n"
            "s = socket.socket()\n"
            "s.bind(('127.0.0.1', 0))\n"
            "s.listen(1)\n"
            "print(s.getsockname()[1], flush=True)\n"
            "c, _ = s.accept()\n"
            "f = c.makefile('rb')\n"
            "for step in sys.argv[1:]:\n"
            "    if step == 'read':\n"
            "        f.readline()\n"
            "    elif step == 'reset':\n"
            "        c.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack('ii', 1, 0))\n"
            "        break\n"
            "    else:\n"
            "        c.sendall(step.encode() + b'\\r\\n')\n"
            "c.close()\n");
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        QStringList{QStringLiteral("-c"), script} + steps);
        if (!m_process.waitForReadyRead(10000))
            throw std::runtime_error("the scripted peer did not start");
        m_port = m_process.readLine().trimmed().toInt();
    }
    ~ScriptedPeer()
    {
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }
    int port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};

} // namespace tarnwick::test
