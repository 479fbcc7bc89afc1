#include "support/gl_driver.h"

#include <cstdlib>

namespace
{
// Mesa's software renderer draws on worker threads of its own, one per core, and its shader
// cache writes files on one more thread. CTest runs a test process per core, and the tests'
// windows are small: they render on the calling thread instead, with no shader cache on disk. Set
// before main, so before any context is made.
[[maybe_unused]] const bool render_on_calling_thread = setenv("LP_NUM_THREADS", "0", 0) == 0;
[[maybe_unused]] const bool no_shader_cache = setenv("MESA_SHADER_CACHE_DISABLE", "true", 0) == 0;
} // namespace
