#pragma once

namespace tarnwick {

struct ImportContext;

// Import rules for the transaction data that stores send to a main store. They act only at a main
// store (`MAIN_STORE` is "Y"); at a remote store they do nothing and write nothing. Local rows are
// never replaced by the sales and history rules: within the store and date range that the package
// covers, only the package's rows that the local table lacks are added (see RangeMerge.h).
// Database errors are written as error records, except those of the range query of a sales table,
// of opening a package table and of removing rows from the package's work copy, which are thrown
// (DatabaseError) and end the run.

// POS 21 (SLSTRN): `P_TABLE` (`POS_SALES`) and the six other sales tables of the package's stock
// database. An information center merges the rows by key; any other main store appends them.
void ProcessIn_POS_SALES(ImportContext& context);

// HIS 31 (AUDROL, ACTLOG): `P_TABLE` (`CTRAUDIT` or `POS_ACTIVITIES`) of the package's history
// database, appended.
void ProcessIn_HIS_31(ImportContext& context);

// CUS 41 (CUSLOG): `P_TABLE` (`SAL_CUSTOMER_LOG`), merged by CB_STORE;CB_TRANSDATE;CB_CODE.
void ProcessIn_CUS_41(ImportContext& context);

} // namespace tarnwick
