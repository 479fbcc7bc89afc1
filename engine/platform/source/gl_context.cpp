#include "engine/platform/gl_context.h"

#include "engine/platform/window.h"

#include <GLFW/glfw3.h>

namespace
{
bool g_headless = false;
}

bool gl_context_current()
{
    // GLFW is initialised while the window exists; asking it before that would report an error.
    return window_open() && glfwGetCurrentContext() != nullptr;
}

void set_headless(bool headless)
{
    g_headless = headless;
}

bool headless()
{
    return g_headless;
}
