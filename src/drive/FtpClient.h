#pragma once

#include "drive/FtpError.h"
#include "drive/FtpFolder.h"
#include "drive/FtpSettings.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace tarnwick {

enum class FtpTransferMode { Binary, Text };

// An FTP session on libcurl: one login, one control connection kept for every command until
// disconnectFromServer. It keeps its own current folder (see FtpFolder) and walks the server there
// before each command, so relative names behave as in an interactive session.
//
// Every failure throws FtpError; the password never appears in a message. Names that come from
// outside (listings, station codes) are checked before anything is sent: a name where one entry
// is meant passes FtpFolder::checkName, a folder path has no control character. When the control
// connection is lost (closed by the server, a socket error, a cancel) the client is no longer
// connected and every later command fails until connectToServer is called again: it never logs
// in again behind the caller's back.
class FtpClient final
{
public:
    // Bytes moved so far by the running transfer and the bytes expected (0 when not known). Called
    // while any command runs (soon after it starts, whenever data moved, and at least every 50 ms
    // while it waits for the server) so the caller can keep its windows responsive, and once more
    // when a command has ended well. Returning false cancels the command
    // (FtpErrorKind::Cancelled) and ends the session; an exception from the handler ends the
    // command and the session too, and passes on to the caller. The handler must not destroy the
    // client.
    using ProgressHandler = std::function<bool(qint64 done, qint64 total)>;

    FtpClient();
    ~FtpClient();
    Q_DISABLE_COPY_MOVE(FtpClient)

    // Not from inside the handler itself.
    void setProgressHandler(ProgressHandler handler);
    // A cheap question without side effects (no events): true cancels the running command as the
    // progress handler's false does. Asked from inside curl as well, where the handler cannot run:
    // after the last bytes of an upload curl waits for the server's reply by itself (about once a
    // second it asks), and a slow server may still be taking in what the sockets buffered.
    using StopQuery = std::function<bool()>;
    void setStopQuery(StopQuery stopped);

    // Connects and logs in (after closing any session still open); the current folder becomes the
    // login folder.
    void connectToServer(const FtpSettings& settings);
    bool isConnected() const;
    // Ends the session (QUIT) when there is one; never throws. Called from the progress handler
    // it cancels the running command first.
    void disconnectFromServer();

    const FtpFolder& currentFolder() const { return m_folder; }
    // Changes into `path` (see FtpFolder::changedTo for its form) and checks that the server lets
    // the session in; on failure the current folder stays as it was.
    void changeFolder(const QString& path);
    // Makes the folder `name` in the current folder.
    void makeFolder(const QString& name);

    // Binary moves bytes unchanged; Text sends TYPE A, and libcurl converts line ends: LF here,
    // CR LF on the network (a lone CR fetched becomes LF). Binary until changed; the choice lasts
    // for the whole session.
    void setTransferMode(FtpTransferMode mode) { m_mode = mode; }
    FtpTransferMode transferMode() const { return m_mode; }

    // Stores the local file under `name` in the current folder (STOR: the server decides what
    // happens to a file of that name).
    void storeFile(const QString& localPath, const QString& name);
    // Fetches the server file `name` of the current folder into the new local file `localPath`.
    // An existing local file is an error and stays untouched; after a failure no part of the
    // transfer is left behind.
    void fetchFile(const QString& name, const QString& localPath);
    // Deletes the server file `name` of the current folder.
    void deleteFile(const QString& name);
    // Renames the server file `from` of the current folder to `to` (RNFR, RNTO). Whether a file
    // called `to` is replaced or the rename refused is the server's choice.
    void renameFile(const QString& from, const QString& to);
    // The lines of a detailed listing (LIST) of the current folder, as the server writes them;
    // empty lines are left out.
    QStringList listFolder();
    // The names of the entries of the current folder (NLST), one per line as the server gives
    // them, for picking files by a pattern.
    QStringList listNames();

private:
    struct Session;
    struct Transfer;

    enum class RunEnd { Finished, Cancelled, Broken };

    void requireConnection(const QString& context);
    void checkStillConnected(const QString& context);
    void perform(const QString& context, const QByteArray& urlPath, Transfer& transfer);
    RunEnd run(Session& session, Transfer& transfer);
    QStringList listing(bool namesOnly);
    void dropSession();

    std::unique_ptr<Session> m_session;
    FtpFolder m_folder;
    FtpTransferMode m_mode = FtpTransferMode::Binary;
    ProgressHandler m_progress;
    StopQuery m_stopped;
    bool m_busy = false;
    bool m_disconnectRequested = false;
};

} // namespace tarnwick
