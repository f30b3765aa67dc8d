#pragma once

#include <QDate>
#include <QString>

namespace tarnwick {

class Connection;

// Sets `P_Connect` of station `store` in `POL_STATION` to `day` after an upload or download
// attempt. False when there is no such station; throws DatabaseError when the table cannot be
// read or written.
bool SaveLastConnect(Connection& stock, const QString& store, const QDate& day);

struct RunContext;

// What a run does after each station: SaveLastConnect for today; a database failure becomes the
// error record "[<runName>] P_Connect" of `logKind`, and the run goes on.
void RecordLastConnect(const RunContext& context, const QString& store, const QString& logKind,
                       const QString& runName);

} // namespace tarnwick
