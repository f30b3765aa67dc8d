#pragma once

namespace tarnwick {

class CancelToken;
class Clock;
class LogService;
class RunProgress;
class dmDatabase;
struct ProgramValues;

// What every run of one installation works with: the program values and Tarnwick.ini, the data
// module, the log the run reports to, the clock, whoever watches its progress, and the token that
// asks it to stop. A run that cannot go on throws; whoever started it shows or records why.
struct RunContext
{
    const ProgramValues& values;
    dmDatabase& database;
    LogService& log;
    const Clock& clock;
    RunProgress& progress;
    const CancelToken& cancel;
};

} // namespace tarnwick
