#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

namespace tarnwick {

// What the runs of one installation did, read back from its polling folder and its event log:
// the packages that went out and came in, the rows the send-in reported per data set, and the
// error records.
struct ExchangeSummary
{
    QString store;  // DEFAULT_STORE
    bool mainStore = false;
    int packagesMade = 0;    // in Out/<station>/Files or Sent
    int packagesSent = 0;    // in Out/<station>/Sent
    int packagesFetched = 0; // in In/<station>/Files or Updated
    int packagesApplied = 0; // in In/<station>/Updated
    // Rows the send-in's records report, summed per data set ("Pos Sales", "MAS_STOCK_PRICE", ...).
    QMap<QString, qint64> rowsApplied;
    // "<store> [<kind>] <description>: <message>" of every error record.
    QStringList errorRecords;
};

// Reads the installation in `startFolder` and the event log of the month of `day`.
ExchangeSummary ReadExchangeSummary(const QString& startFolder, const QDate& day);

// The summary as a few readable lines.
QString FormatExchangeSummary(const ExchangeSummary& summary);

} // namespace tarnwick
