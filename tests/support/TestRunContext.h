#pragma once

#include "base/AppContext.h"
#include "base/CancelToken.h"
#include "data/dmDatabase.h"
#include "run/RunContext.h"
#include "run/RunProgress.h"

namespace tarnwick::test {

// The context a test runs a run in: the installation's values, data module and clock, the test's
// log, a progress watcher (by default nobody), and a cancel token the test may use.
class TestRunContext
{
public:
    TestRunContext(AppContext& app, LogService& log, RunProgress* progress = nullptr)
        : m_context{app.values, *app.database, log, app.clock, progress ? *progress : m_nobody, m_cancel}
    {
    }
    TestRunContext(const TestRunContext&) = delete;
    TestRunContext& operator=(const TestRunContext&) = delete;

    operator const RunContext&() const { return m_context; }
    CancelToken& cancel() { return m_cancel; }

private:
    RunProgress m_nobody;
    CancelToken m_cancel;
    RunContext m_context;
};

} // namespace tarnwick::test
