#include "engine/platform/gl_driver.h"

#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <vector>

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
    // RTLD_NOLOAD takes a further reference to a library already loaded; RTLD_NODELETE keeps it
    // mapped when the driver closes its own handles.
    for (const std::string& name : names)
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
