/*
 * Builds a summary of one installation's exchange from two sources, package files in its polling
 * tree and the month's event log, and turns it into readable lines. ReadExchangeSummary loads the
 * program values from the start folder, counts package files in both halves of the polling tree
 * across all station folders, then walks four log kinds for the month of the given day, gathering
 * error lines and summing the row counts that send-in descriptions carry. FormatExchangeSummary
 * only reads the finished struct, so it also works on a summary that stopped early because the log
 * could not be opened.
 */
#include "demo/ExchangeSummary.h"

#include "base/ProfileFile.h"
#include "base/ProgramValues.h"
#include "base/SqlName.h"
#include "data/PollingTree.h"
#include "log/EventLogTable.h"
#include "log/LogService.h"

#include <QDir>
#include <QRegularExpression>

namespace tarnwick {

namespace {

// Sums the *.#CG files in one leaf under every station folder of one half; a half folder that does
// not exist lists no stations and gives 0.
int countPackages(const PollingTree& tree, const QString& half, const QString& leaf)
{
    int count = 0;
    const QDir root(tree.root() + QLatin1Char('/') + half);
    for (const QString& station : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir folder(tree.folder(half, station, leaf));
        count += int(folder.entryList({QStringLiteral("*.#CG")}, QDir::Files).size());
    }
    return count;
}

} // namespace

ExchangeSummary ReadExchangeSummary(const QString& startFolder, const QDate& day)
{
    ExchangeSummary summary;
    const ProgramValues values = LoadProgramValues(startFolder, {});
    summary.store = values.defaultStore;
    summary.mainStore = values.isMainStore();

    const PollingTree tree(ReadPollingPath(*values.mainIni));
    // With no polling path configured, all four package counts stay 0.
    if (!tree.root().isEmpty()) {
        using T = PollingTree;
        const int outFiles = countPackages(tree, T::Out, T::Files);
        summary.packagesSent = countPackages(tree, T::Out, T::Sent);
        // A package counts as made whether it still waits in Files or has moved to Sent: 3 in
        // Files and 5 in Sent give 8 made.
        summary.packagesMade = outFiles + summary.packagesSent;
        const int inFiles = countPackages(tree, T::In, T::Files);
        summary.packagesApplied = countPackages(tree, T::In, T::Updated);
        summary.packagesFetched = inFiles + summary.packagesApplied;
    }

    EventLogTable table;
    // Without the month's log, the package counts are still returned, with no rows and no error
    // records.
    if (!table.open(EventLogTable::MonthFolder(startFolder, day)))
        return summary;
    // "<data set> (<rows>)", with the table in the message when the data set has several.
    static const QRegularExpression counted(QStringLiteral("^(.*) \\((\\d+)\\)$"));
    // The range runs from day 1 to the month's last day, since addMonths(1).addDays(-1) steps back
    // from the next month's first day.
    const QDate monthStart(day.year(), day.month(), 1);
    for (const QString& kind : {LogKindDataOut, LogKindUpload, LogKindDownload, LogKindDataIn}) {
        const auto records = table.records({kind, monthStart, monthStart.addMonths(1).addDays(-1), false});
        if (!records)
            continue;
        for (const LogRecord& record : *records) {
            // Error records of all four kinds are listed; only records of the send-in kind can add
            // row counts.
            if (record.isError()) {
                summary.errorRecords << record.pdxStore + QStringLiteral(" [") + kind + QStringLiteral("] ") +
                                            record.pdxDesc + QStringLiteral(": ") +
                                            record.pdxMessage.simplified();
                continue;
            }
            if (kind != LogKindDataIn)
                continue;
            // A description such as "Pos Sales (120)" gives data set "Pos Sales" and 120 rows; one
            // without a trailing count in brackets is skipped.
            const QRegularExpressionMatch match = counted.match(record.pdxDesc);
            if (!match.hasMatch())
                continue;
            // A message that is a plain identifier names the table, so its rows count under the
            // table rather than under the data set.
            const QString dataSet = IsPlainIdentifier(record.pdxMessage) ? record.pdxMessage : match.captured(1);
            if (dataSet.startsWith(QStringLiteral("TMP_")))
                continue; // a work table on the way to the real ones, counted there
            // Records of the same data set add up across the month.
            summary.rowsApplied[dataSet] += match.captured(2).toLongLong();
        }
    }
    return summary;
}

QString FormatExchangeSummary(const ExchangeSummary& summary)
{
    QString text = (summary.mainStore ? QStringLiteral("Main store ") : QStringLiteral("Remote store ")) +
                   summary.store + QLatin1Char('\n');
    text += QStringLiteral("  packages made %1, sent %2, fetched %3, applied %4\n")
                .arg(summary.packagesMade)
                .arg(summary.packagesSent)
                .arg(summary.packagesFetched)
                .arg(summary.packagesApplied);
    qint64 total = 0;
    QStringList sets;
    for (auto it = summary.rowsApplied.cbegin(); it != summary.rowsApplied.cend(); ++it) {
        // Data sets with zero rows are left out of both the total and the list.
        if (it.value() == 0)
            continue;
        total += it.value();
        sets << it.key() + QLatin1Char(' ') + QString::number(it.value());
    }
    text += QStringLiteral("  rows applied: %1\n").arg(total);
    QString line;
    for (const QString& set : sets) {
        // Entries are packed onto lines of about 96 characters, and a line breaks before an entry
        // that would overflow it: a line of 90 characters meeting a 10-character entry is written
        // out first. A single long entry still gets a line of its own.
        if (!line.isEmpty() && line.size() + set.size() > 96) {
            text += QStringLiteral("    ") + line + QStringLiteral(",\n");
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(", ")) + set;
    }
    if (!line.isEmpty())
        text += QStringLiteral("    ") + line + QLatin1Char('\n');
    text += QStringLiteral("  error records: %1\n").arg(summary.errorRecords.size());
    for (const QString& error : summary.errorRecords)
        text += QStringLiteral("    ") + error + QLatin1Char('\n');
    return text;
}

} // namespace tarnwick
