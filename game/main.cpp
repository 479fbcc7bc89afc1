// Velmora: starts the engine, runs it until the run state says quit, shuts it down and writes
// the profiler report. The program reads nothing from its command line or environment.
#include "engine/application/engine_loop.h"
#include "engine/core/engine.h"
#include "engine/utils/profiler.h"

int main()
{
    engine_init();
    engine_run();
    engine_shutdown();
    const int code = write_profile_report();
    // A start-up that could not open the window must not look like success.
    return engine_state().m_start_failed ? 1 : code;
}
