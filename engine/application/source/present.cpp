#include "engine/application/present.h"

#include "engine/core/engine.h"
#include "engine/graphics/framebuffer.h"
#include "engine/graphics/gui_render.h"
#include "engine/platform/window.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

void present_frame()
{
    EngineState& engine = engine_state();
    if (engine.m_current_scene != nullptr)
    {
        engine.m_graphics.render(*engine.m_current_scene);
        return;
    }
    GLFWwindow* window = window_state().m_window;
    if (!window)
    {
        // No window to draw in: the ImGui frame is closed all the same.
        gui_render_frame();
        return;
    }
    clear_window_to_black(window);
    gui_render_frame();
    glfwSwapBuffers(window);
}
