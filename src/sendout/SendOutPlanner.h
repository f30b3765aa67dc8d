#pragma once

#include "sendout/SendOutContext.h"
#include "sendout/SendOutPlan.h"

// The way in for the send-out run: what one job row, and the station tables, make it do.
namespace tarnwick {

// Dispatches the context's job row by `P_TYPE` and `P_FILENO` and plans its routine. A row that
// matches no dispatch line, an application job of a station with a COPY_FROM value and a routine
// whose condition does not hold give a plan without steps and with the reason.
SendOutPlan PlanSendOutJob(const SendOutContext& context);

// `SendOutStp9`: POL_STATION, POL_STATION_ADD and POL_STATION_JOB whole (every station's rows)
// from the stock database into the zero stock database, when the station has at least one job
// row. `station` is the store code of its records.
SendOutPlan PlanStationTables(const QString& station, bool hasJobRows);

} // namespace tarnwick
