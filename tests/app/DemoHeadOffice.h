#pragma once

#include "base/ProfileFile.h"
#include "log/EventLogTable.h"

#include "support/DemoInstallationCopy.h"
#include "support/FtpServerFixture.h"
#include "support/PackageContents.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace tarnwick::test {

// A copy of the small demo head office (stations S01, S02, S03 ticked by default) whose FTP
// settings point at a server of its own, and the built program run on it as a task planner runs it.
class DemoHeadOffice
{
public:
    // `site`: "HQ", or "S01" for the remote store; `options`: those of its FTP server.
    explicit DemoHeadOffice(const QString& site = QStringLiteral("HQ"), FtpServerOptions options = {})
        : m_server(std::move(options)), m_day(CopySmallDemoInstallation(site, m_folder.path()))
    {
        ProfileFile ini(m_folder.filePath(QStringLiteral("Tarnwick.ini")));
        ini.writeString(QStringLiteral("FTP"), QStringLiteral("SERVER_HOSTNAME"), m_server.serverName());
        ini.writeString(QStringLiteral("FTP"), QStringLiteral("USER_NAME"), m_server.userName());
        ini.writeString(QStringLiteral("FTP"), QStringLiteral("PASSWORD"), m_server.password());
    }

    QString startFolder() const { return m_folder.path(); }
    const FtpServerFixture& server() const { return m_server; }
    ProfileFile ini() const { return ProfileFile(m_folder.filePath(QStringLiteral("Tarnwick.ini"))); }

    // `extra` is added to the environment, after the display has been taken away.
    std::unique_ptr<QProcess> start(const QStringList& arguments,
                                    const QProcessEnvironment& extra = QProcessEnvironment()) const
    {
        auto program = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TARNWICK_HOME"), m_folder.path());
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(extra);
        program->setProcessEnvironment(environment);
        program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program->start(QString::fromUtf8(TARNWICK_PROGRAM), arguments);
        EXPECT_TRUE(program->waitForStarted());
        return program;
    }
    static int exitCodeOf(QProcess& program)
    {
        EXPECT_TRUE(program.waitForFinished(180000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        return program.exitCode();
    }
    int run(const QStringList& arguments, const QProcessEnvironment& extra = QProcessEnvironment()) const
    {
        return exitCodeOf(*start(arguments, extra));
    }

    // Every file under `folder`, hidden ones too, relative to it.
    static QStringList filesUnder(const QString& folder)
    {
        QStringList files;
        QDirIterator walk(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (walk.hasNext())
            files << QDir(folder).relativeFilePath(walk.next());
        files.sort();
        return files;
    }
    QStringList serverFiles() const { return filesUnder(m_server.rootPath()); }
    QStringList localOutFiles() const
    {
        return filesUnder(m_folder.filePath(QStringLiteral("Data/Tarnwick/Out")));
    }

    // What a package holds: per database, every table with its row count ("ZeroStk.FDB MAS_STOCK 214").
    QStringList packageContents(const QString& serverFile) const
    {
        return PackageContents(m_server.serverPath(serverFile));
    }

    // The event log of the month as "kind store description T/F" lines, with the installation
    // folder and the server's address left out: by kind, then by store, each store's records in
    // the order written (stations side by side interleave their records, each keeps its order).
    QStringList logLines() const
    {
        EventLogTable table;
        if (!table.open(EventLogTable::MonthFolder(m_folder.path(), QDate::currentDate())))
            return {QStringLiteral("no event log")};
        QStringList lines;
        for (const QString& kind : {QStringLiteral("DataOut"), QStringLiteral("Upload")}) {
            QList<LogRecord> records = table.records({kind, QDate(2000, 1, 1), QDate(2100, 1, 1), false})
                                           .value_or(QList<LogRecord>{});
            std::stable_sort(records.begin(), records.end(),
                             [](const LogRecord& a, const LogRecord& b) { return a.pdxStore < b.pdxStore; });
            for (const LogRecord& record : records)
                lines << QString(kind + u' ' + record.pdxStore + u' ' + record.pdxDesc + u' ' +
                                 record.pdxError)
                             .replace(m_folder.path(), QStringLiteral("<installation>"))
                             .replace(m_server.serverName(), QStringLiteral("<server>"));
        }
        return lines;
    }

private:
    TempFolder m_folder;
    FtpServerFixture m_server;
    QDate m_day;
};

} // namespace tarnwick::test
