#pragma once

#include "run/StoreRows.h"
#include "transfer_ui/StoreListReader.h"
#include "transfer_ui/StoreListRow.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tarnwick {

// The store list of a transfer dialog without the dialog: the stations of one kind of run with
// their ticks as the dialog opens with them (from `M_DEFAULT`, or exactly the stations of the
// command line's regions), and the station filter a run switches on. An unattended job runs on it;
// the dialog's list shows the same rows.
class StoreSelection final : public StoreRows
{
    Q_DISABLE_COPY_MOVE(StoreSelection)

public:
    StoreSelection(dmDatabase& database, const ProgramValues& values, const Clock& clock,
                   TransferDialogKind kind);

    // What the dialog does when it opens: reads CHANGED_DAYS, the rows, and applies the command
    // line's regions. Throws ConversionError or DatabaseError.
    void open();
    // Reads the rows again (ticks start again from `M_DEFAULT`). Throws DatabaseError.
    void refill();
    // Honoured by every later read. Throws DatabaseError for a text the filter grammar refuses.
    void setStationFilter(const QString& filter);

    const QList<StoreListRow>& rows() const { return m_rows; }
    int tickedCount() const;
    void setTicked(int row, bool ticked);
    // Ticks exactly the rows whose region is one of `regions`.
    void tickRegions(const QStringList& regions);

    int storeCount() const override;
    QString storeCode(int row) const override;
    bool isTicked(int row) const override;

private:
    const ProgramValues& m_values;
    StoreListReader m_reader;
    QList<StoreListRow> m_rows;
};

} // namespace tarnwick
