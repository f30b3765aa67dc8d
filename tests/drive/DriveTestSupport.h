#pragma once

#include "base/CancelToken.h"
#include "base/ProfileFile.h"
#include "run/RunProgress.h"
#include "run/StoreRows.h"
#include "sendout/TransferPackage.h"

#include "support/FtpServerFixture.h"
#include "support/RecordingLogService.h"
#include "support/TempFolder.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>
#include <string>

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* stream)
{
    *stream << '"' << text.toStdString() << '"';
}

namespace tarnwick::test {

// A store list without a window: codes and ticks, in order.
class ListStoreRows final : public StoreRows
{
public:
    struct Row
    {
        QString code;
        bool ticked = true;
    };

    ListStoreRows(std::initializer_list<Row> rows) : m_rows(rows) {}

    int storeCount() const override { return int(m_rows.size()); }
    QString storeCode(int row) const override { return m_rows.at(row).code; }
    bool isTicked(int row) const override { return m_rows.at(row).ticked; }
    void setTicked(int row, bool ticked) { m_rows[row].ticked = ticked; }

private:
    QList<Row> m_rows;
};

// How the drive reaches the test server.
// Who watches a drive run in a test: it may act on the bytes moved (stop the server half-way, or
// ask the run to stop through `token`, the cancel token of the run's context).
class BytesWatcher final : public RunProgress
{
public:
    std::function<void(qint64 done)> onBytes;
    CancelToken* token = nullptr;
    void bytesMoved(qint64 done, qint64 total) override
    {
        (void)total;
        if (onBytes)
            onBytes(done);
    }
};

enum class DriveMode { Passive, Active, Tls };

inline std::string DriveModeName(DriveMode mode)
{
    switch (mode) {
    case DriveMode::Passive:
        return "passive";
    case DriveMode::Active:
        return "active";
    case DriveMode::Tls:
        return "tls";
    }
    return {};
}

inline FtpServerOptions ServerOptionsFor(DriveMode mode)
{
    FtpServerOptions options;
    options.tls = mode == DriveMode::Tls;
    return options;
}

// Writes section FTP of `ini` so that the runs log in to `server` the way `mode` says (TLS in
// passive mode: this libcurl cannot make active TLS data connections).
inline void UseServer(ProfileFile& ini, const FtpServerFixture& server, DriveMode mode = DriveMode::Passive)
{
    const QString ftp = QStringLiteral("FTP");
    ini.writeString(ftp, QStringLiteral("SERVER_HOSTNAME"), server.serverName());
    ini.writeString(ftp, QStringLiteral("USER_NAME"), server.userName());
    ini.writeString(ftp, QStringLiteral("PASSWORD"), server.password());
    ini.writeString(ftp, QStringLiteral("USED_PASSIVE"),
                    mode == DriveMode::Active ? QStringLiteral("0") : QStringLiteral("1"));
    ini.writeString(ftp, QStringLiteral("USE_TLS"),
                    mode == DriveMode::Tls ? QStringLiteral("1") : QStringLiteral("0"));
    ini.writeString(ftp, QStringLiteral("TLS_CA_FILE"), server.caFile());
}

// The descriptions of the records, each with " !" after it when it is an error record.
inline QStringList Descriptions(const RecordingLogService& log)
{
    QStringList lines;
    for (const RecordingLogService::Entry& entry : log.entries())
        lines << entry.description + (entry.isError() ? QStringLiteral(" !") : QString());
    return lines;
}

// The records of one store.
inline QList<RecordingLogService::Entry> EntriesOf(const RecordingLogService& log, const QString& store)
{
    QList<RecordingLogService::Entry> entries;
    for (const RecordingLogService::Entry& entry : log.entries()) {
        if (entry.store == store)
            entries << entry;
    }
    return entries;
}

// True when no record holds `secret` in its description or message.
inline bool NoRecordHolds(const RecordingLogService& log, const QString& secret)
{
    for (const RecordingLogService::Entry& entry : log.entries()) {
        if (entry.description.contains(secret) || entry.message.contains(secret))
            return false;
    }
    return true;
}

// Bytes in a pattern that does not repeat within a buffer.
inline QByteArray Payload(qsizetype size, quint32 seed = 12345)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = seed;
    for (qsizetype i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

// The bytes of a real package, written the way a send-out writes one, holding `contents` as its
// one file.
inline QByteArray PackageBytes(const QByteArray& contents)
{
    const TempFolder folder;
    folder.write(QStringLiteral("Process/Data.bin"), contents);
    WriteTransferPackage(folder.filePath(QStringLiteral("Process")),
                         folder.filePath(QStringLiteral("p.#CG")));
    return folder.read(QStringLiteral("p.#CG"));
}

} // namespace tarnwick::test
