#pragma once

#include "base/Clock.h"
#include "base/MessageService.h"
#include "base/ProgramValues.h"

namespace tarnwick {

class dmDatabase;

// What every window and run of one installation shares: the program-wide values and the services
// that stand between the program and the person (or the clock). Owned by the program body.
struct AppContext
{
    ProgramValues& values;
    MessageService& messages;
    const Clock& clock;
    // The data module (named databases, polling folders); made by the main window at start-up.
    dmDatabase* database = nullptr;
};

} // namespace tarnwick
