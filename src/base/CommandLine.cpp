/*
 * Turns the program's argument list into a CommandLine and holds the texts shown for help and for
 * an unknown job word. Long switches are looked for at any position, while the job and region
 * switches count only as the first and second argument. UnknownJobText lists its words from
 * KnownJobWords, so a word added there is named in that message too.
 */
#include "base/CommandLine.h"

#include "base/StringUtils.h"

namespace tarnwick {

namespace {
// Upper bound on the field indices asked of the region list; fields beyond this many are not read.
constexpr int MaxRegionFields = 100;

bool startsWithSwitch(const QString& argument, QChar letter)
{
    // Only the first two characters are upper-cased, so "-j" and "-J" both match while the rest
    // keeps its case; an argument shorter than two characters never matches.
    return argument.left(2).toUpper() == QStringLiteral("-") + letter;
}
} // namespace

const QStringList& KnownJobWords()
{
    // Function-local static, built once on first call; this order is the order UnknownJobText
    // lists the words in.
    static const QStringList words{QStringLiteral("upload_data"), QStringLiteral("upload_sales"),
                                   QStringLiteral("download_data"), QStringLiteral("download_sales")};
    return words;
}

CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine result;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // The next two arguments are taken as station and file; QList::value gives an empty string
        // past the end, and skipping them keeps a file named like a switch from being read as one.
        if (argument == QStringLiteral("--trust-key")) {
            result.trustKey = true;
            result.trustStation = arguments.value(i + 1);
            result.trustFile = arguments.value(i + 2);
            i += 2;
        } else if (argument == QStringLiteral("--public-key"))
            result.publicKey = true;
        else if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h"))
            result.help = true;
        else if (argument == QStringLiteral("--version"))
            result.version = true;
        else if (argument == QStringLiteral("--status"))
            result.status = true;
        else if (argument == QStringLiteral("--json"))
            result.json = true;
    }
    // A first argument that is not a -J switch leaves job at NoJob, so hasJob() reports no
    // unattended run.
    const QString first = arguments.value(0);
    if (startsWithSwitch(first, QLatin1Char('J')))
        result.job = first.mid(2); // the job word keeps the case it was typed in

    const QString second = arguments.value(1);
    if (startsWithSwitch(second, QLatin1Char('R'))) {
        const QString list = second.mid(2);
        // Each field index up to MaxRegionFields is asked for in turn; a field that comes back
        // empty adds nothing, and kept fields are trimmed.
        for (int i = 0; i < MaxRegionFields; ++i) {
            const QString field = SplitField(list, QStringLiteral(","), i);
            if (!field.isEmpty())
                result.regions << field.trimmed();
        }
    }
    return result;
}

QString UsageText()
{
    return QStringLiteral(
               "Usage: tarnwick                      open the main window\n"
               "       tarnwick -J<job> [-R<region,...>]  run one chain unattended and end\n"
               "       tarnwick --status [--json]     how the stations stand; no window\n"
               "       tarnwick --public-key          print this installation's public key (made when missing)\n"
               "       tarnwick --trust-key <station> <file>  trust the public key in <file> for <station>\n"
               "       tarnwick --help | -h | --version\n"
               "\n"
               "Job words:\n"
               "  upload_data, upload_sales       Data Send Out, then Upload\n"
               "  download_data, download_sales   Download, then Data Send In\n"
               "-R<region,...>  tick exactly the stations of these regions (without it: the default stations)\n"
               "\n"
               "Environment:\n"
               "  TARNWICK_HOME  the installation folder (Register.ini, Tarnwick.ini, Data/); relative paths\n"
               "                 of its settings are taken from it. Without it: the program's folder, or\n"
               "                 the data folder when the program is installed.\n"
               "\n"
               "Exit codes:\n"
               "  0  no error record\n"
               "  1  error records were written (see the event log); --status: a station is stale or failing\n"
               "  2  an error ended a run or the job could not start (error box, unwritable event log,\n"
               "     missing Register.ini or DEFAULT_STORE, unknown job word)\n"
               "  3  another run held the installation\n"
               "  4  stopped by a signal\n");
}

QString UnknownJobText(const QString& job)
{
    return QStringLiteral("tarnwick: unknown job word \"%1\" (-J%1); the job words are %2. Nothing was run.")
        .arg(job, KnownJobWords().join(QStringLiteral(", ")));
}

} // namespace tarnwick
