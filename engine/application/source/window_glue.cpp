// The window's GUI glue and quit handling: the ImGui context and its platform glue live with the
// window, and a request to quit stops the game and ends the run.
#include "engine/application/engine_loop.h"
#include "engine/core/game_link.h"
#include "engine/graphics/imgui_glue.h"
#include "engine/platform/window.h"

#include <imgui.h>

namespace
{
void open_gui(GLFWwindow* window)
{
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    imgui_glue_init(window);
}

void close_gui()
{
    imgui_glue_shutdown();
    ImGui::DestroyContext();
}

void quit_requested()
{
    if (GameLink* game = game_link())
        game->stop();
    engine_state().m_run_state = 0;
}

const bool window_hooks_installed = []
{
    WindowHooks& hooks = window_hooks();
    hooks.open_gui = open_gui;
    hooks.close_gui = close_gui;
    hooks.new_gui_frame = imgui_glue_new_frame;
    hooks.quit_requested = quit_requested;
    return true;
}();
} // namespace
