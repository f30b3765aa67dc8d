#pragma once

#include <QString>

namespace tarnwick {

// The rows of a transfer dialog's store list as a run sees them. A run reads each row's tick when it
// reaches the row, so a tick changed while the run goes on still counts for the rows still to come.
class StoreRows
{
public:
    virtual ~StoreRows() = default;
    virtual int storeCount() const = 0;
    // The station code of a row (its caption).
    virtual QString storeCode(int row) const = 0;
    virtual bool isTicked(int row) const = 0;
    // Makes the row the selected one, so the file panels show its folders while it is worked on.
    virtual void selectStore(int row) { (void)row; }
};

// The rows ticked now.
int CountTicked(const StoreRows& rows);

} // namespace tarnwick
