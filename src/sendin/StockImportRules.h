#pragma once

namespace tarnwick {

struct ImportContext;

// Import rules for the jobs of database kind STK: they read the package's stock database and
// write the local one (QDBStock), at every installation. Each applies its job as one unit: when a
// step fails, the local tables are left as they were before the job. Database errors are written as
// error records, except those of the emptying of the work tables, the remote-store deletes of the
// journals and the mode "A" delete of P_FILENO 14, which are thrown (DatabaseError) and end the run.

// P_FILENO 11, the stock journals (QUOTAT ... STOCKT): whole documents, headers in `STK_MLEDGER`
// and lines in `STK_SLEDGER`, through the work tables `TMP_MLEDGER` and `TMP_SLEDGER`. A remote
// store first removes the local documents the package replaces (mode "A": all of the journal's
// letter; otherwise those that arrive again); every installation then adds the documents that its
// `STK_MLEDGER` does not hold.
void ProcessIn_STK_LEDGER(ImportContext& context);

// P_FILENO 12, the stock movements (MYMOVE, LMMOVE, LYMOVE), and 13, the supplier stock and period
// close information (SUPPIF, PERIOD): in mode "A" one store's rows of `P_TABLE` are replaced (the
// own store at a remote store, the store whose package is applied at a main store); otherwise the
// package's rows are merged by key.
void ProcessIn_STK_12(ImportContext& context);
void ProcessIn_STK_13(ImportContext& context);

// P_FILENO 14: in mode "A" every row of `P_TABLE` is replaced; otherwise merged by key.
void ProcessIn_STK_14(ImportContext& context);

} // namespace tarnwick
