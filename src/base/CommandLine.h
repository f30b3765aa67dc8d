#pragma once

#include <QString>
#include <QStringList>

namespace tarnwick {

// The job words of an unattended start, in the order the usage lists them.
const QStringList& KnownJobWords();

// What a start asks for: "-J<job>" as first argument, "-R<region,region>" as second; or, anywhere,
// "--help"/"-h", "--version", "--status" (with "--json"), "--public-key", "--trust-key <station>
// <file>", which answer and end without a window.
struct CommandLine
{
    static inline const QString NoJob = QStringLiteral("error_end");

    QString job = NoJob;
    QStringList regions;
    bool help = false;
    bool version = false;
    bool status = false;
    bool json = false;
    bool publicKey = false;
    bool trustKey = false;
    QString trustStation; // the two words after "--trust-key"; empty when missing
    QString trustFile;

    bool hasJob() const { return job != NoJob; }
    // A job word the program runs a chain for; any other word ends the job with exit code 2.
    bool hasKnownJob() const { return KnownJobWords().contains(job); }
    // Answered on standard output with no window and no widgets.
    bool answersWithoutWindow() const { return help || version || status || publicKey || trustKey; }
};

// `arguments` are the program's arguments without the program name.
CommandLine ParseCommandLine(const QStringList& arguments);

// The text of "--help": the job words, "-R", the environment and the exit codes.
QString UsageText();

// What standard error says about a job word no chain answers to.
QString UnknownJobText(const QString& job);

} // namespace tarnwick
