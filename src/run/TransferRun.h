#pragma once

#include <QString>

namespace tarnwick {

class StoreRows;
struct RunContext;

// One of the four runs (Data Send Out, Data Send In, Upload, Download) as the chains, the dialogs,
// the unattended jobs and the tests drive it: prepared once when its dialog would open, then run
// over the ticked rows of a store list. A run that cannot go on throws; whoever started it shows the
// error in a box or records it (see RunShowingErrors).
class TransferRun
{
public:
    virtual ~TransferRun() = default;

    // The log kind of the run's records: "DataOut", "DataIn", "Upload" or "Download".
    virtual QString logKind() const = 0;
    // What the dialog does when it opens, before its store list is read: folders, settings. Throws
    // what stops it (the rest of the preparation, the store list too, is then skipped).
    virtual void prepare() {}
    // What it does once the store list is read (folders for the listed stations). Throws.
    virtual void storesRead(StoreRows& stores) { (void)stores; }
    // The station filter a run switches on for its store list (the grammar of Filter.h); empty for
    // none.
    virtual QString stationFilter() const { return {}; }
    // Works through the rows in order, reading each row's tick when it comes to it.
    virtual void run(StoreRows& stores, const RunContext& context) = 0;
};

} // namespace tarnwick
