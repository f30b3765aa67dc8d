#pragma once

#include "sendin/ImportContext.h"

#include <QString>
#include <QStringList>

// The import rules of the system and application data. Each applies the current job row's table
// (and its companion tables) from the package to the local database; the dispatch has checked the
// station condition and that the job row names its own table.
namespace tarnwick {

void ProcessIn_SYS_1(ImportContext& context);
void ProcessIn_SYS_4(ImportContext& context);
void ProcessIn_SYS_TMS(ImportContext& context);
void ProcessIn_APP_1(ImportContext& context);
void ProcessIn_APP_2(ImportContext& context);
void ProcessIn_APP_Plu(ImportContext& context);
void ProcessIn_SALESDISC(ImportContext& context);
void ProcessIn_PROMOTION(ImportContext& context);

// The child tables of a stock item, in the order they are applied.
const QStringList& StockChildTables();

// The query on the package's catalog that lists the columns of `table` other than `excluded` (a
// list of quoted names), in column order.
QString ColumnListQuery(const QString& table, const QString& excluded);

} // namespace tarnwick
