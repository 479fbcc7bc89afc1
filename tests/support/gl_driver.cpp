#include "support/gl_driver.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <vector>

namespace
{
// Mesa's software renderer draws on worker threads of its own, one per core, and its shader
// cache writes files on one more thread. CTest runs a test process per core, and the tests'
// windows are small: they render on the calling thread instead, with no shader cache on disk. Set
// before main, so before any context is made.
[[maybe_unused]] const bool render_on_calling_thread = setenv("LP_NUM_THREADS", "0", 0) == 0;
[[maybe_unused]] const bool no_shader_cache = setenv("MESA_SHADER_CACHE_DISABLE", "true", 0) == 0;
} // namespace

void keep_gl_driver_loaded()
{
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data)
        {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "dri") || std::strstr(name, "gallium") ||
                         std::strstr(name, "LLVM") || std::strstr(name, "GLX") || std::strstr(name, "glapi")))
                static_cast<std::vector<std::string>*>(data)->push_back(name);
            return 0;
        },
        &names);
    for (const std::string& name : names)
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
