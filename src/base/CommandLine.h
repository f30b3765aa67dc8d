#pragma once

#include <QString>
#include <QStringList>

namespace tarnwick {

// What an unattended start asks for: "-J<job>" as first argument, "-R<region,region>" as second.
struct CommandLine
{
    static inline const QString NoJob = QStringLiteral("error_end");

    QString job = NoJob;
    QStringList regions;

    bool hasJob() const { return job != NoJob; }
};

// `arguments` are the program's arguments without the program name.
CommandLine ParseCommandLine(const QStringList& arguments);

} // namespace tarnwick
