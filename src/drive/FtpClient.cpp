#include "drive/FtpClient.h"

#include <QFile>

#include <curl/curl.h>

#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <system_error>

namespace tarnwick {

namespace {

// A listing larger than this is not a folder of packages; stop before it fills the memory.
constexpr qsizetype MaxListingBytes = 64 * 1024 * 1024;
// Longest server reply kept for error messages.
constexpr qsizetype MaxReplyLength = 300;
constexpr long MaxIdleSeconds = 365L * 24 * 3600;
// How often the progress handler runs while a command waits or moves data.
constexpr int ProgressMilliseconds = 50;

void InitCurlOnce()
{
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    Q_UNUSED(initialised);
}

bool HasLineBreakOrNul(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(0));
}

// Host names and addresses only: nothing that could change what the URL means.
bool IsUsableHost(const QString& host)
{
    if (host.isEmpty())
        return false;
    const bool ipv6 = host.contains(u':');
    for (const QChar c : host) {
        if (c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_')
            continue;
        if (ipv6 && (c == u':' || c == u'%'))
            continue;
        return false;
    }
    return true;
}

// libcurl 7.87 and 7.88 fail every active data connection under TLS ("sa_addr inet_ntop() failed").
bool ActiveTlsIsBroken()
{
    const unsigned version = curl_version_info(CURLVERSION_NOW)->version_num;
    return version >= 0x075700 && version < 0x080000;
}

QString Printable(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes).trimmed();
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    if (text.size() > MaxReplyLength)
        text = text.left(MaxReplyLength) + QStringLiteral("...");
    return text;
}

// Sets a string option; curl copies the text.
void SetText(CURL* curl, CURLoption option, const QByteArray& value)
{
    curl_easy_setopt(curl, option, value.constData());
}

} // namespace

struct FtpClient::Session
{
    // The easy handle runs one command at a time inside the multi handle, whose connection cache
    // keeps the control connection between commands. Driving the multi handle ourselves lets the
    // progress handler run every few milliseconds, not only when curl's own loop wakes up.
    CURLM* multi = nullptr;
    CURL* curl = nullptr;
    curl_socket_t controlSocket = CURL_SOCKET_BAD;
    FtpSettings settings;
    QByteArray baseUrl; // "ftp://host:port", no path
    char errorText[CURL_ERROR_SIZE] = {};
    QByteArray lastReply; // last line the server answered on the control connection

    ~Session()
    {
        if (curl)
            curl_easy_cleanup(curl);
        if (multi)
            curl_multi_cleanup(multi); // sends QUIT on a connection that is still up
    }

    // Server replies arrive here line by line (curl passes FTP replies as headers).
    static size_t onReply(char* data, size_t size, size_t count, void* self)
    {
        auto* session = static_cast<Session*>(self);
        const size_t length = size * count;
        session->lastReply = QByteArray(data, qsizetype(qMin<size_t>(length, 4096))).trimmed();
        return length;
    }

    long replyCode() const
    {
        bool ok = false;
        const long code = lastReply.left(3).toLong(&ok);
        return ok ? code : 0;
    }
};

// One command: what to send and where the data goes.
struct FtpClient::Transfer
{
    bool noBody = false;     // walk to the folder only (and run `commands` there)
    QByteArrayList commands; // FTP commands sent in turn after the walk (POSTQUOTE)
    bool upload = false;
    bool text = false;
    QFile* source = nullptr;
    QFile* target = nullptr;
    QByteArray* listing = nullptr;
    bool namesOnly = false; // NLST instead of LIST
    QString localError;     // a local read or write that failed
    CURLcode result = CURLE_OK;
    // Written by the command's thread, read by the caller's while the command runs.
    std::atomic<qint64> done{0};   // bytes moved so far
    std::atomic<qint64> total{0};  // bytes expected, 0 when not known
    std::atomic<bool> stop{false}; // the caller asks the command to end
    // How the command's thread wakes the caller's: bytes moved, or the command ended.
    std::mutex mutex;
    std::condition_variable wake;
    bool moved = false;
    bool ended = false;

    void signal(bool end)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            moved = true;
            ended = ended || end;
        }
        wake.notify_one();
    }

    // Waits until bytes moved, the command ended or `milliseconds` went by; true once it ended.
    bool waitForNews(int milliseconds)
    {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return moved || ended; });
        moved = false;
        return ended;
    }

    bool writeOut(QByteArrayView bytes)
    {
        if (listing) {
            if (listing->size() + bytes.size() > MaxListingBytes) {
                localError = QStringLiteral("the listing is larger than %1 bytes").arg(MaxListingBytes);
                return false;
            }
            listing->append(bytes);
            return true;
        }
        if (target->write(bytes.data(), bytes.size()) != bytes.size()) {
            localError = QStringLiteral("cannot write %1: %2").arg(target->fileName(), target->errorString());
            return false;
        }
        return true;
    }

    static size_t onWrite(char* data, size_t size, size_t count, void* self)
    {
        auto* transfer = static_cast<Transfer*>(self);
        const size_t length = size * count;
        try {
            return transfer->writeOut(QByteArrayView(data, qsizetype(length))) ? length : 0;
        } catch (...) {
            transfer->localError = QStringLiteral("out of memory");
            return 0;
        }
    }

    static size_t onRead(char* buffer, size_t size, size_t count, void* self)
    {
        auto* transfer = static_cast<Transfer*>(self);
        const qint64 length = transfer->source->read(buffer, qint64(size * count));
        if (length < 0) {
            transfer->localError = QStringLiteral("cannot read %1: %2")
                                       .arg(transfer->source->fileName(), transfer->source->errorString());
            return CURL_READFUNC_ABORT;
        }
        return size_t(length);
    }

    static int onProgress(void* self, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                          curl_off_t uploaded)
    {
        auto* transfer = static_cast<Transfer*>(self);
        const qint64 done = transfer->upload ? uploaded : downloaded;
        transfer->total = transfer->upload ? uploadTotal : downloadTotal;
        if (transfer->done.exchange(done) != done)
            transfer->signal(false);
        // Also called while curl waits for a reply inside one call: a stop ends that wait.
        return transfer->stop.load() ? 1 : 0;
    }
};

namespace {

FtpErrorKind KindOf(CURLcode code, long replyCode, const char* errorText, bool connectionLost)
{
    if (replyCode == 421) // "service not available, closing control connection"
        return FtpErrorKind::ClosedByServer;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
        return FtpErrorKind::Socket;
    case CURLE_RECV_ERROR:
        // curl words an orderly end of the control connection this way; a failed receive names
        // its reason ("Recv failure: ...").
        return std::strncmp(errorText, "response reading failed", 23) == 0 ? FtpErrorKind::ClosedByServer
                                                                           : FtpErrorKind::Socket;
    case CURLE_GOT_NOTHING:
        return FtpErrorKind::ClosedByServer;
    case CURLE_PARTIAL_FILE:
        // The data connection ended early. When the control connection went with it, the server
        // is gone; otherwise the server only refused to finish this transfer.
        return connectionLost ? FtpErrorKind::ClosedByServer : FtpErrorKind::Other;
    case CURLE_ABORTED_BY_CALLBACK:
        return FtpErrorKind::Cancelled;
    default:
        return FtpErrorKind::Other;
    }
}

QString ClosedByServerText()
{
    return QStringLiteral("the server closed the connection");
}

} // namespace

FtpClient::FtpClient()
{
    InitCurlOnce();
}

FtpClient::~FtpClient()
{
    dropSession();
}

void FtpClient::setProgressHandler(ProgressHandler handler)
{
    m_progress = std::move(handler);
}

bool FtpClient::isConnected() const
{
    return m_session != nullptr;
}

void FtpClient::connectToServer(const FtpSettings& settings)
{
    const QString context =
        QStringLiteral("Cannot log in to %1 as %2").arg(settings.serverName(), settings.userName);
    if (m_busy)
        throw FtpError(FtpErrorKind::Other, context + QStringLiteral(": the FTP client is busy"));
    dropSession();
    if (!IsUsableHost(settings.host))
        throw FtpError(FtpErrorKind::Other,
                       QStringLiteral("\"%1\" is not a usable server name").arg(settings.host));
    if (settings.port < 1 || settings.port > 65535)
        throw FtpError(FtpErrorKind::Other, QStringLiteral("%1 is not a usable port").arg(settings.port));
    if (HasLineBreakOrNul(settings.userName))
        throw FtpError(FtpErrorKind::Other, QStringLiteral("The FTP user name holds a line break"));
    if (HasLineBreakOrNul(settings.password))
        throw FtpError(FtpErrorKind::Other, QStringLiteral("The FTP password holds a line break"));
    if (settings.useTls && !settings.passive && ActiveTlsIsBroken())
        throw FtpError(FtpErrorKind::Other,
                       context +
                           QStringLiteral(": this libcurl (%1) cannot make active data connections with TLS; "
                                          "use passive mode")
                               .arg(QString::fromLatin1(curl_version_info(CURLVERSION_NOW)->version)));

    auto session = std::make_unique<Session>();
    session->settings = settings;
    session->multi = curl_multi_init();
    session->curl = curl_easy_init();
    if (!session->multi || !session->curl)
        throw FtpError(FtpErrorKind::Other, context + QStringLiteral(": the FTP client cannot start"));

    CURLU* url = curl_url();
    const QByteArray host =
        settings.host.contains(u':') ? '[' + settings.host.toUtf8() + ']' : settings.host.toUtf8();
    char* text = nullptr;
    const bool built =
        url && curl_url_set(url, CURLUPART_SCHEME, "ftp", 0) == CURLUE_OK &&
        curl_url_set(url, CURLUPART_HOST, host.constData(), 0) == CURLUE_OK &&
        curl_url_set(url, CURLUPART_PORT, QByteArray::number(settings.port).constData(), 0) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK;
    if (built) {
        session->baseUrl = QByteArray(text);
        if (session->baseUrl.endsWith('/'))
            session->baseUrl.chop(1);
    }
    curl_free(text);
    curl_url_cleanup(url);
    if (!built)
        throw FtpError(FtpErrorKind::Other,
                       QStringLiteral("\"%1\" is not a usable server name").arg(settings.host));

    m_session = std::move(session);
    m_folder = FtpFolder();
    m_disconnectRequested = false;
    Transfer login;
    login.noBody = true;
    try {
        perform(context, m_folder.urlPath(), login);
    } catch (...) {
        dropSession();
        throw;
    }
}

void FtpClient::disconnectFromServer()
{
    if (m_busy) {
        // called from the progress handler: the running command stops, then the session ends
        m_disconnectRequested = true;
        return;
    }
    dropSession();
}

void FtpClient::dropSession()
{
    m_session.reset();
    m_folder = FtpFolder();
}

void FtpClient::requireConnection(const QString& context)
{
    if (m_busy)
        throw FtpError(FtpErrorKind::Other,
                       context + QStringLiteral(": the FTP client is busy with another command"));
    if (!m_session)
        throw FtpError(FtpErrorKind::Other, context + QStringLiteral(": not connected to the FTP server"));
    checkStillConnected(context);
}

void FtpClient::checkStillConnected(const QString& context)
{
    // curl would silently connect and log in again when the kept connection has died; a session
    // that the server ended is reported instead.
    const curl_socket_t socket = m_session->controlSocket;
    if (socket == CURL_SOCKET_BAD) {
        dropSession();
        throw FtpError(FtpErrorKind::ClosedByServer, context + QStringLiteral(": ") + ClosedByServerText());
    }
    char peeked[MaxReplyLength];
    const ssize_t count = ::recv(socket, peeked, sizeof peeked, MSG_PEEK | MSG_DONTWAIT);
    if (count < 0) {
        const int error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR)
            return; // nothing waiting: the connection is up
        dropSession();
        throw FtpError(FtpErrorKind::Socket,
                       context + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
    }
    if (count == 0) {
        dropSession();
        throw FtpError(FtpErrorKind::ClosedByServer, context + QStringLiteral(": ") + ClosedByServerText());
    }
    if (m_session->settings.useTls)
        return; // TLS records the session has not read yet; curl looks at them itself
    // Between commands a server speaks unasked only to say that it is closing (421).
    const QString reply = Printable(QByteArray(peeked, qsizetype(count)));
    dropSession();
    throw FtpError(FtpErrorKind::ClosedByServer, context + QStringLiteral(": ") + ClosedByServerText() +
                                                     QStringLiteral(" (") + reply + u')');
}

void FtpClient::perform(const QString& context, const QByteArray& urlPath, Transfer& transfer)
{
    Session& session = *m_session;
    CURL* curl = session.curl;
    const FtpSettings& settings = session.settings;

    curl_easy_reset(curl); // keeps the connection; every option below is set again for each command
    SetText(curl, CURLOPT_URL, session.baseUrl + urlPath);
    SetText(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    SetText(curl, CURLOPT_PROXY, ""); // no proxy, whatever the environment says
    SetText(curl, CURLOPT_USERNAME, settings.userName.toUtf8());
    SetText(curl, CURLOPT_PASSWORD, settings.password.toUtf8());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Keep the one connection however long the caller pauses between commands (curl would
    // otherwise replace a connection idle for two minutes with a new login).
    curl_easy_setopt(curl, CURLOPT_MAXAGE_CONN, MaxIdleSeconds);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    // Fetches in 64 KiB blocks rather than curl's 16 KiB: fewer writes per package. Not larger: on
    // a fast line curl fills up to a hundred blocks before it returns, and the progress handler
    // (the window's responsiveness, a cancel) waits that long.
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 64L * 1024);
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_MULTICWD));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, session.errorText);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Session::onReply);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &session);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    if (!settings.passive)
        SetText(curl, CURLOPT_FTPPORT, "-"); // the address of the control connection
    if (settings.useTls) {
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(curl, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
        // TLS 1.2: under 1.3 the server sends session tickets on an upload's data connection, which
        // this libcurl never reads; closing it with them unread resets the connection, and the
        // server can lose the end of the file (and still answer 226).
        curl_easy_setopt(curl, CURLOPT_SSLVERSION,
                         long(CURL_SSLVERSION_TLSv1_2) | long(CURL_SSLVERSION_MAX_TLSv1_2));
        if (!settings.caFile.isEmpty())
            SetText(curl, CURLOPT_CAINFO, QFile::encodeName(settings.caFile));
    }
    if (settings.timeoutSeconds > 0) {
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(settings.timeoutSeconds));
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(settings.timeoutSeconds));
    } else {
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(INT_MAX / 1000));
    }

    if (transfer.text)
        curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 1L);
    if (transfer.noBody)
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    if (transfer.namesOnly)
        curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 1L);
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> commands(nullptr, &curl_slist_free_all);
    for (const QByteArray& command : std::as_const(transfer.commands)) {
        curl_slist* longer = curl_slist_append(commands.get(), command.constData());
        if (!longer)
            throw FtpError(FtpErrorKind::Other, context + QStringLiteral(": out of memory"));
        commands.release();
        commands.reset(longer);
    }
    // POSTQUOTE runs in the folder of the URL; QUOTE would run before the walk to it. The first
    // command that fails stops the rest.
    if (commands)
        curl_easy_setopt(curl, CURLOPT_POSTQUOTE, commands.get());
    if (transfer.upload) {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Transfer::onRead);
        curl_easy_setopt(curl, CURLOPT_READDATA, &transfer);
        if (!transfer.text)
            curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(transfer.source->size()));
    } else if (!transfer.noBody) {
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::onWrite);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    }

    session.errorText[0] = '\0';
    session.lastReply.clear();
    RunEnd end = RunEnd::Broken;
    try {
        end = run(session, transfer);
    } catch (...) {
        dropSession(); // the progress handler threw: the command and its connection are abandoned
        throw;
    }
    // Stopped from inside curl (the stop query): curl has given up the connection.
    const bool stoppedInside = end == RunEnd::Finished && transfer.result == CURLE_ABORTED_BY_CALLBACK;
    const bool cancelled = end == RunEnd::Cancelled || stoppedInside;
    const bool stopRequested =
        m_disconnectRequested || stoppedInside; // also when the command could still finish
    m_disconnectRequested = false;
    const CURLcode code = end == RunEnd::Finished ? transfer.result : CURLE_ABORTED_BY_CALLBACK;
    const bool connectionLost = stopRequested || session.controlSocket == CURL_SOCKET_BAD;
    const long replyCode = session.replyCode();
    const QString reply = Printable(session.lastReply);
    const QString curlText = Printable(session.errorText[0] != '\0' ? QByteArray(session.errorText)
                                                                    : QByteArray(curl_easy_strerror(code)));
    const FtpErrorKind kind = KindOf(code, replyCode, session.errorText, connectionLost);
    if (connectionLost)
        dropSession(); // `session` is gone from here on
    if (code == CURLE_OK)
        return;
    if (cancelled)
        throw FtpError(FtpErrorKind::Cancelled, context + QStringLiteral(": cancelled"));
    if (end == RunEnd::Broken)
        throw FtpError(FtpErrorKind::Other, context + QStringLiteral(": the FTP client failed"));
    if (!transfer.localError.isEmpty())
        throw FtpError(FtpErrorKind::Other, context + QStringLiteral(": ") + transfer.localError);
    // curl's own words for a hang-up ("response reading failed", a 421 as "Timeout was reached")
    // mislead; the server's last reply says more.
    QString detail = kind == FtpErrorKind::ClosedByServer ? ClosedByServerText() : curlText;
    if (replyCode >= 400 && !reply.isEmpty())
        detail += QStringLiteral(" (") + reply + u')';
    throw FtpError(kind, context + QStringLiteral(": ") + detail);
}

FtpClient::RunEnd FtpClient::driveCommand(Session& session, Transfer& transfer)
{
    for (;;) {
        int running = 0;
        if (curl_multi_perform(session.multi, &running) != CURLM_OK)
            return RunEnd::Broken;
        if (running == 0) {
            int left = 0;
            while (const CURLMsg* message = curl_multi_info_read(session.multi, &left)) {
                if (message->msg == CURLMSG_DONE && message->easy_handle == session.curl)
                    transfer.result = message->data.result;
            }
            return RunEnd::Finished;
        }
        if (transfer.stop.load())
            return RunEnd::Cancelled;
        if (curl_multi_poll(session.multi, nullptr, 0, ProgressMilliseconds, nullptr) != CURLM_OK)
            return RunEnd::Broken;
    }
}

FtpClient::RunEnd FtpClient::run(Session& session, Transfer& transfer)
{
    m_busy = true;
    m_disconnectRequested = false;
    if (curl_multi_add_handle(session.multi, session.curl) != CURLM_OK) {
        m_busy = false;
        session.controlSocket = CURL_SOCKET_BAD;
        return RunEnd::Broken;
    }
    // curl waits for the server's closing reply inside a single call, and after an upload that is
    // until the server has taken in every byte still buffered on the way: seconds with a slow
    // server. So the command runs on a thread of its own, and this thread stays free to call the
    // progress handler every ProgressMilliseconds whatever curl is waiting for.
    const auto requestStop = [&session, &transfer] {
        transfer.stop.store(true);
        curl_multi_wakeup(session.multi);
    };
    std::future<RunEnd> command;
    try {
        command = std::async(std::launch::async, [&session, &transfer] {
            const RunEnd end = driveCommand(session, transfer);
            transfer.signal(true);
            return end;
        });
    } catch (const std::system_error&) {
        curl_multi_remove_handle(session.multi, session.curl);
        m_busy = false;
        session.controlSocket = CURL_SOCKET_BAD;
        return RunEnd::Broken; // no thread to run it on
    }
    try {
        do {
            if (m_progress && !m_progress(transfer.done.load(), transfer.total.load()))
                m_disconnectRequested = true;
            if (m_disconnectRequested && !transfer.stop.load())
                requestStop();
        } while (!transfer.waitForNews(ProgressMilliseconds));
    } catch (...) {
        requestStop();
        command.wait();
        curl_multi_remove_handle(session.multi, session.curl);
        m_busy = false;
        throw;
    }
    RunEnd end = command.get();
    // A stop that reached curl inside one of its waits ends the command through the progress
    // callback.
    if (end == RunEnd::Finished && transfer.stop.load() && transfer.result == CURLE_ABORTED_BY_CALLBACK)
        end = RunEnd::Cancelled;
    // Which connection the command used, or none when curl had to close it; asked while the
    // handle is still part of the multi handle.
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(session.curl, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK)
        socket = CURL_SOCKET_BAD;
    curl_multi_remove_handle(session.multi, session.curl); // closes the connection of a stopped command
    session.controlSocket = end == RunEnd::Finished ? socket : CURL_SOCKET_BAD;
    // The last word, everything moved, while the client still counts as busy: a disconnect from
    // the handler then ends the session after the command instead of freeing it under perform.
    try {
        if (end == RunEnd::Finished && transfer.result == CURLE_OK && m_progress)
            m_progress(transfer.done.load(), transfer.total.load());
    } catch (...) {
        m_busy = false;
        throw;
    }
    m_busy = false;
    return end;
}

void FtpClient::changeFolder(const QString& path)
{
    const QString context = QStringLiteral("Cannot change into the server folder %1").arg(path);
    const FtpFolder target = m_folder.changedTo(path);
    requireConnection(context);
    Transfer walk;
    walk.noBody = true;
    perform(context, target.urlPath(), walk);
    m_folder = target;
}

void FtpClient::makeFolder(const QString& name)
{
    FtpFolder::checkName(name);
    const QString context = QStringLiteral("Cannot make the server folder %1").arg(name);
    requireConnection(context);
    Transfer make;
    make.noBody = true;
    make.commands = {"MKD " + name.toUtf8()};
    perform(context, m_folder.urlPath(), make);
}

void FtpClient::storeFile(const QString& localPath, const QString& name)
{
    FtpFolder::checkName(name);
    const QString context = QStringLiteral("Cannot store %1 as %2").arg(localPath, name);
    requireConnection(context);
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        throw FtpError(FtpErrorKind::Other, context + QStringLiteral(": ") + file.errorString());
    Transfer store;
    store.upload = true;
    store.source = &file;
    store.text = m_mode == FtpTransferMode::Text;
    perform(context, m_folder.urlPath(name), store);
}

void FtpClient::fetchFile(const QString& name, const QString& localPath)
{
    FtpFolder::checkName(name);
    const QString context = QStringLiteral("Cannot fetch %1 into %2").arg(name, localPath);
    requireConnection(context);
    QFile file(localPath);
    if (file.exists())
        throw FtpError(FtpErrorKind::Other, context + QStringLiteral(": the local file exists already"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw FtpError(FtpErrorKind::Other, context + QStringLiteral(": ") + file.errorString());
    Transfer fetch;
    fetch.target = &file;
    fetch.text = m_mode == FtpTransferMode::Text;
    try {
        perform(context, m_folder.urlPath(name), fetch);
        if (!file.flush())
            throw FtpError(FtpErrorKind::Other, context + QStringLiteral(": ") + file.errorString());
        file.close();
    } catch (...) {
        file.close();
        file.remove();
        throw;
    }
}

void FtpClient::deleteFile(const QString& name)
{
    FtpFolder::checkName(name);
    const QString context = QStringLiteral("Cannot delete the server file %1").arg(name);
    requireConnection(context);
    Transfer remove;
    remove.noBody = true;
    remove.commands = {"DELE " + name.toUtf8()};
    perform(context, m_folder.urlPath(), remove);
}

void FtpClient::renameFile(const QString& from, const QString& to)
{
    FtpFolder::checkName(from);
    FtpFolder::checkName(to);
    const QString context = QStringLiteral("Cannot rename the server file %1 to %2").arg(from, to);
    requireConnection(context);
    Transfer rename;
    rename.noBody = true;
    rename.commands = {"RNFR " + from.toUtf8(), "RNTO " + to.toUtf8()};
    perform(context, m_folder.urlPath(), rename);
}

QStringList FtpClient::listFolder()
{
    return listing(false);
}

QStringList FtpClient::listNames()
{
    return listing(true);
}

QStringList FtpClient::listing(bool namesOnly)
{
    const QString what = namesOnly ? QStringLiteral("the names in ") : QString();
    const QString context =
        m_folder.text().isEmpty()
            ? QStringLiteral("Cannot list %1the login folder").arg(what)
            : QStringLiteral("Cannot list %1the server folder %2").arg(what, m_folder.text());
    requireConnection(context);
    QByteArray bytes;
    Transfer list;
    list.listing = &bytes;
    list.namesOnly = namesOnly;
    perform(context, m_folder.urlPath(), list);
    QStringList lines;
    for (const QByteArray& line : bytes.split('\n')) {
        const QByteArray withoutCr = line.endsWith('\r') ? line.chopped(1) : line;
        if (!withoutCr.isEmpty())
            lines << QString::fromUtf8(withoutCr);
    }
    return lines;
}

} // namespace tarnwick
