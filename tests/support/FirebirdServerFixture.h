#pragma once

#include "data/Connection.h"
#include "support/TempFolder.h"

#include <QProcess>
#include <QString>

namespace tarnwick::test {

// A Firebird server of the test's own: /usr/sbin/firebird (Debian firebird3.0-server) in Super mode,
// listening on 127.0.0.1 at a free port, with its root, lock folder and security database in a
// fresh folder, so no system service, fixed port or system-wide password is involved. The security
// database holds one login, whose password is made afresh for every fixture. The server ends with
// the object (and with the test program, should that crash).
class FirebirdServerFixture final
{
public:
    // The server program; tests skip when it is missing.
    static QString serverProgram();
    static bool isInstalled();

    // Starts the server and waits until it accepts connections; throws std::runtime_error when it
    // does not start. `userName` is the login it knows: the owner of the databases it is to serve.
    explicit FirebirdServerFixture(QString userName = QStringLiteral("CONZWL"));
    ~FirebirdServerFixture();
    Q_DISABLE_COPY_MOVE(FirebirdServerFixture)

    int port() const { return m_port; }
    const QString& userName() const { return m_userName; }
    const QString& password() const { return m_password; }
    // "127.0.0.1/<port>:<path>": how a client reaches the database file `path` through this server.
    QString connectionString(const QString& path) const;
    // Login and connection string for `path`.
    ConnectionParams connectionParams(const QString& path) const;

    // The server's own messages so far (standard output and error).
    QString log() const;

private:
    void writeRoot();
    void makeSecurityDatabase();
    bool start();

    QString m_userName;
    QString m_password;
    TempFolder m_root; // firebird.conf, links to the system's plug-ins and messages, lock folder
    QProcess m_process;
    int m_port = 0;
};

} // namespace tarnwick::test
