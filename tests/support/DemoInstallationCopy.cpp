#include "support/DemoInstallationCopy.h"

#include "base/ProfileFile.h"
#include "demo/DemoInstallation.h"

#include "support/TestInstallation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <stdexcept>
#include <unistd.h>

namespace tarnwick::test {

namespace {

// Changes whenever a schema or demo script or the demo's maker changes, and every day (the demo's rows are
// dated from the day they were made).
QString demoKey(const QString& site, const QDate& day)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArrayLiteral("small demo\n"));
    hash.addData(site.toUtf8());
    hash.addData(day.toString(Qt::ISODate).toUtf8());
    QStringList files;
    QDirIterator it(TestInstallation::schemaFolder(), {QStringLiteral("*.sql"), QStringLiteral("*.txt")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    files << QStringLiteral(TARNWICK_SOURCE_DIR "/src/demo/DemoInstallation.cpp");
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + path.toStdString());
        hash.addData(path.toUtf8());
        hash.addData(file.readAll());
    }
    return site + QLatin1Char('-') + QString::fromLatin1(hash.result().toHex().left(16));
}

void copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    const QDir base(from);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + base.relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        if (!QFile::copy(source, target))
            throw std::runtime_error("cannot copy " + source.toStdString());
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
}

} // namespace

QDate CopySmallDemoInstallation(const QString& site, const QString& folder)
{
    const QDate day = QDate::currentDate();
    // One cache per source tree: the clean-up below must not take the demo another checkout's tests
    // are copying.
    const QString tree = QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayLiteral(TARNWICK_SOURCE_DIR), QCryptographicHash::Sha1)
            .toHex()
            .left(8));
    const QString cache =
        QDir::tempPath() + QStringLiteral("/tarnwick-test-demo-%1-%2").arg(::getuid()).arg(tree);
    QDir().mkpath(cache);
    const QString made = cache + QLatin1Char('/') + demoKey(site, day);
    if (!QFileInfo::exists(made)) {
        // Made under a name of this process's own, then moved into place in one step; a process
        // that loses the race keeps the other's copy.
        const QString building = made + QStringLiteral(".%1").arg(::getpid());
        QDir(building).removeRecursively();
        DemoInstallationOptions options;
        options.folder = building;
        options.site = site;
        options.schemaFolder = TestInstallation::schemaFolder();
        options.small = true;
        options.ftpServer = QStringLiteral("127.0.0.1");
        options.ftpUser = QStringLiteral("demo");
        MakeDemoInstallation(options);
        if (std::rename(QFile::encodeName(building).constData(), QFile::encodeName(made).constData()) != 0)
            QDir(building).removeRecursively();
    }
    // Demos of earlier days or scripts are of no further use.
    for (const QFileInfo& old :
         QDir(cache).entryInfoList({site + QStringLiteral("-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (old.absoluteFilePath() != QFileInfo(made).absoluteFilePath() &&
            !old.fileName().contains(QLatin1Char('.')))
            QDir(old.absoluteFilePath()).removeRecursively();
    }
    copyTree(made, folder);
    ProfileFile ini(folder + QStringLiteral("/Tarnwick.ini"));
    ini.writeString(QStringLiteral("GENERAL"), QStringLiteral("POLLING_PATH"),
                    folder + QStringLiteral("/Data/Tarnwick"));
    return day;
}

} // namespace tarnwick::test
