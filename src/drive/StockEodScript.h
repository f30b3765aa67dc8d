#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The texts of the stock end-of-day transfer: day file names and the command scripts.
namespace tarnwick {

inline const QString StockEodScriptName = QStringLiteral("Stock_EOD.txt");
inline const QString StockEodBatchName = QStringLiteral("Stock_EOD_run.bat");

// "yyyyMMdd" of `day` and of the three days before it, in that order.
QStringList StockEodDayTexts(const QDate& day);

// The upload script: login, "mkdir Stock_EOD", "Cd Stock_EOD", "mkdir <own>", "Cd <own>",
// "lcd <eod>/<own>", "binary", "prompt", "mput M<day>.DBF" for the four days, "quit".
QStringList StockEodUploadScript(const QString& userName, const QString& password, const QString& ownStore,
                                 const QString& eodPath, const QDate& day);

// The download script of one station: login, "Cd Stock_EOD", "Cd <store>", "lcd <eod>/<store>",
// "binary", "prompt", "mget *.DBF", "mdel *.DBF", "quit".
QStringList StockEodDownloadScript(const QString& userName, const QString& password, const QString& store,
                                   const QString& eodPath);

} // namespace tarnwick
