#pragma once

#include "run/TransferRun.h"
#include "sendout/SendOutContext.h"
#include "sendout/SendOutDialogDates.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>

// The Data Send Out run: the checks of Start, the preparation pass and the run pass over the
// store list, and per ticked station its zero databases, its jobs, its station tables and its
// transfer package. The dialog, the send-out-and-upload chain, the unattended job and the tests
// drive this same class.
namespace tarnwick {

class Clock;
class MessageService;
class PackageSigner;
class StoreRows;
class Table;
class ZeroDatabases;
class dmDatabase;
struct ProgramValues;
struct RunContext;

inline const QString DateRangeErrorText =
    QStringLiteral("Date Range Defined Error !\nPlease re-define the date range again.");

// What Start's checks found.
enum class SendOutStart {
    Ready,          // a run may begin
    DateRangeError, // Date To is before Date From; the error box has been shown
    NothingTicked,  // no row is ticked; nothing is said
};

class SendOutRun final : public TransferRun
{
    Q_DISABLE_COPY_MOVE(SendOutRun)

public:
    // Reads the settings that the dialog reads when it opens.
    SendOutRun(const ProgramValues& values, dmDatabase& database, const Clock& clock);
    ~SendOutRun() override;

    QString logKind() const override;
    // The date range the dialog opens with (CHANGED_DAYS, CHANGED_DAYS_TF), which also becomes the
    // run's range. Throws ConversionError.
    void prepare() override;
    const SendOutDialogDates& openingDates() const { return m_openingDates; }

    void setDateRange(const QDate& dateFrom, const QDate& dateTo);
    const QDate& dateFrom() const { return m_dateFrom; }
    const QDate& dateTo() const { return m_dateTo; }

    // Start's first checks: the date-range error box when Date To is earlier than Date From (equal
    // dates are accepted), then whether any row is ticked.
    SendOutStart check(const StoreRows& stores, MessageService& messages) const;

    // The stations that send out ("T" or "O").
    QString stationFilter() const override;

    // The preparation pass, then the run pass. A database error of a copy step or of reading a
    // station's rows is an error record, and the run goes on. An error that ends the run (a folder
    // that cannot be made, a failed unguarded statement, a range whose Date To is before Date From,
    // a stop request) is thrown; the zero databases are closed however the run ends.
    //
    // The run pass works on PARALLEL_STATIONS stations side by side (StationWorkers), each worker
    // with its own connections; the packages are the same as one after the other. A station whose
    // COPY_FROM names another station of the list waits until that one's databases are filled when
    // it comes after it, and the other waits for its copy when it comes before.
    void run(StoreRows& stores, const RunContext& context) override;

    // The zero databases of the run pass with one worker (several each have their own).
    ZeroDatabases& zero() { return *m_zero; }

private:
    void preparationPass(Table& stations);
    void runPass();
    void logReadError(const QString& store, const QString& table, const QString& error);

    const ProgramValues& m_values;
    dmDatabase& m_database;
    std::unique_ptr<ZeroDatabases> m_zero;
    SendOutInstallation m_installation;
    SendOutSwitches m_switches;
    QString m_outletPreset;
    QString m_pollingPath;
    SendOutDialogDates m_openingDates;
    QDate m_dateFrom;
    QDate m_dateTo;

    // Set while run() goes on.
    StoreRows* m_stores = nullptr;
    const RunContext* m_context = nullptr;
    std::unique_ptr<PackageSigner> m_signer;
};

} // namespace tarnwick
