#pragma once

#include "drive/FtpClient.h"

#include <QSet>
#include <QString>
#include <QStringList>

class QTextStream;

namespace tarnwick {

// The command-line FTP client's work: a script in the form of the classic command-line client.
// Its first two lines are the user name and the password; then one command a line, each carried
// out whether or not the one before succeeded:
//
//   mkdir <name>        cd <folder>          lcd <local folder>    binary | ascii    prompt
//   mput <pattern>...   mget <pattern>...    mdel <pattern>...     quit | bye
//
// Patterns take "*" and "?" and match without regard to case. Files never go to or come from a
// place the script did not reach: after a cd that failed, the commands that act in the server
// folder (and a cd relative to it) fail until a cd to an absolute folder succeeds, and after an
// lcd that failed, mput and mget fail until an lcd succeeds. mget writes each file whole or not at
// all (replacing a local file of that name), and once the script has run an mget, mdel deletes
// only what an mget of this script fetched from that folder. The password is never printed.
class FtpScript final
{
    Q_DISABLE_COPY_MOVE(FtpScript)

public:
    // `server` holds everything of the login but the user name and the password, which come from
    // the script. Progress goes to `out`, failures to `err`.
    FtpScript(const FtpSettings& server, QTextStream& out, QTextStream& err);

    // Carries out `lines` (the script); the local folder starts as the process's current one.
    // Returns the number of lines that failed.
    int run(const QStringList& lines);

private:
    bool execute(const QString& line);
    bool login(const QString& userName, const QString& password);
    bool needServerFolder(const QString& command);
    bool needLocalFolder(const QString& command);
    bool makeFolder(const QString& name);
    bool changeFolder(const QString& path);
    bool changeLocalFolder(const QString& path);
    bool putFiles(const QStringList& patterns);
    bool getFiles(const QStringList& patterns);
    bool deleteFiles(const QStringList& patterns);
    // Names in the server folder that match one of `patterns`, in the server's order.
    QStringList matchingServerNames(const QStringList& patterns, bool& ok);
    QString fetchedKey(const QString& name) const;
    bool fail(const QString& text);

    FtpSettings m_server;
    QTextStream& m_out;
    QTextStream& m_err;
    FtpClient m_client;
    QString m_localFolder; // empty after an lcd that failed
    bool m_serverFolderLost = false;
    bool m_prompting = true;
    bool m_quit = false;
    bool m_anyGet = false;
    QSet<QString> m_fetched; // "<server folder>/<name>" of every file an mget brought in whole
};

// The program tarnwick-ftp: `[-tls] [-cafile:<file>] [-active] -s:<script> <server>`, the server as
// "name" or "name:port". Exit code 0 when every line succeeded, 1 when some failed, 2 when the
// arguments or the script could not be used.
int FtpScriptMain(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace tarnwick
