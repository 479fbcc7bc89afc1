#include "engine/editor/editor.h"

#include "engine/core/engine.h"
#include "engine/editor/blueprint_editor.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

namespace
{
bool has_drawable_tab(const EditorSpace& space)
{
    for (const SpaceTab& tab : space.m_tabs)
        if (tab.m_draw)
            return true;
    return false;
}

// Where a space's title bar lies while the space is collapsed: along the bottom edge, the
// hierarchy in the left corner, the inspector in the right one, anything else in the middle, so
// that the game and its HUD stay in view. width is the window's own width.
ImVec2 collapsed_place(std::size_t index, float width)
{
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float screen_width = display.x > 0.0f ? display.x : 1280.0f;
    const float height = display.y > 0.0f ? display.y : 720.0f;
    const float bottom = height - ImGui::GetFrameHeight();
    if (index == 0)
        return ImVec2(0.0f, bottom);
    if (index == 1)
        return ImVec2(screen_width - width, bottom);
    return ImVec2(screen_width * 0.3f, bottom);
}

// A space's window opens the first time collapsed to its title bar in its place along the bottom
// edge; the user may expand, move and size it afterwards (and the layout file keeps that). The
// widths shrink with a small window, so the bars never overlap. Collapsed again, or collapsed in
// the layout file, the space goes back to its place at the bottom: a bar left where an expanded
// window's top was would stand over the game.
void place_space_window(const EditorSpace& space, std::size_t index)
{
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float width = display.x > 0.0f ? display.x : 1280.0f;
    const float height = display.y > 0.0f ? display.y : 720.0f;
    if (const ImGuiWindow* window = ImGui::FindWindowByName(space.m_name.c_str()); window != nullptr)
    {
        if (window->Collapsed)
            ImGui::SetNextWindowPos(collapsed_place(index, window->Size.x), ImGuiCond_Always);
        return;
    }
    ImGui::SetNextWindowCollapsed(true, ImGuiCond_FirstUseEver);
    ImVec2 size(width * 0.36f, height * 0.4f);
    if (index == 0)
        size = ImVec2(std::min(360.0f, width * 0.28f), height * 0.6f);
    else if (index == 1)
        size = ImVec2(std::min(440.0f, width * 0.34f), height);
    ImGui::SetNextWindowPos(collapsed_place(index, size.x), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(size, ImGuiCond_FirstUseEver);
}

// An expanded space that reaches below the screen moves up until it fits (its title bar stays on
// screen when it is taller than the screen).
void keep_on_screen()
{
    if (ImGui::IsWindowCollapsed())
        return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const ImVec2 position = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    if (display.y > 0.0f && position.y + size.y > display.y)
        ImGui::SetWindowPos(ImVec2(position.x, std::max(0.0f, display.y - size.y)));
}

// The row of tab buttons; a press makes that tab the shown one.
void draw_tab_strip(EditorSpace& space)
{
    bool first = true;
    for (std::size_t i = 0; i < space.m_tabs.size(); ++i)
    {
        const SpaceTab& tab = space.m_tabs[i];
        if (!tab.m_draw)
            continue;
        if (!first)
            ImGui::SameLine();
        first = false;
        const std::string id = tab.m_name + "##space_tab";
        const bool selected = static_cast<int>(i) == space.m_selected_tab;
        const ImVec2 size(ImGui::CalcTextSize(tab.m_name.c_str()).x + 16.0f, 0.0f);
        if (ImGui::Selectable(id.c_str(), selected, 0, size))
            space.m_selected_tab = static_cast<int>(i);
    }
    ImGui::Separator();
}

void draw_space(EditorSpace& space, std::size_t index)
{
    if (space.m_font != nullptr)
        ImGui::PushFont(space.m_font);
    place_space_window(space, index);
    const bool open = ImGui::Begin(space.m_name.c_str());
    // The window's first frame reads its state from the layout file; a collapsed one is moved to
    // its place at once.
    if (ImGui::IsWindowCollapsed())
        ImGui::SetWindowPos(collapsed_place(index, ImGui::GetWindowWidth()));
    if (open)
    {
        keep_on_screen();
        draw_tab_strip(space);
        const bool valid =
            space.m_selected_tab >= 0 && static_cast<std::size_t>(space.m_selected_tab) < space.m_tabs.size();
        if (valid && space.m_tabs[static_cast<std::size_t>(space.m_selected_tab)].m_draw)
            space.m_tabs[static_cast<std::size_t>(space.m_selected_tab)].m_draw();
    }
    ImGui::End();
    if (space.m_font != nullptr)
        ImGui::PopFont();
}
} // namespace

void draw_editor_frame()
{
    const ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr || !context->WithinFrameScope)
        return;
    drop_stale_editor_pointers(engine_state().m_current_scene);
    Editor& record = editor();
    // A tab may not add or remove spaces; the index walk keeps that safe all the same.
    const bool tree_editor_open = record.has_flags(editor_blueprint_open);
    if (tree_editor_open)
        show_blueprint_canvas();
    for (std::size_t i = 0; i < record.m_spaces.size(); ++i)
    {
        // The behaviour-tree editor's tabs are shown while that editor is open.
        if (record.m_spaces[i].m_tree_editor_only && !tree_editor_open)
            continue;
        if (has_drawable_tab(record.m_spaces[i]))
            draw_space(record.m_spaces[i], i);
    }
}
