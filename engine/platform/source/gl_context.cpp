#include "engine/platform/gl_context.h"

#include "engine/platform/window.h"

#include <GLFW/glfw3.h>

bool gl_context_current()
{
    // GLFW is initialised while the window exists; asking it before that would report an error.
    return window_open() && glfwGetCurrentContext() != nullptr;
}
