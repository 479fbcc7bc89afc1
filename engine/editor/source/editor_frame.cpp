#include "engine/editor/editor.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/editor/hierarchy.h"
#include "engine/editor/object_inspector.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <unordered_set>

void drop_stale_editor_pointers(Scene* scene)
{
    Editor& record = editor();
    // The pointers belong to the scene they were taken in: after a switch to another scene (a
    // level change, a session load) none of them is kept, since the objects they named may be
    // freed and their storage taken by new objects.
    static const Scene* checked_scene = nullptr;
    const bool same_scene = scene == checked_scene;
    checked_scene = scene;
    std::unordered_set<const Object*> registered;
    if (same_scene && scene != nullptr && scene->m_object_manager)
        for (const auto& [id, object] : scene->m_object_manager->objects())
            registered.insert(object.get());
    for (Object** kept : {&record.m_selected, &record.m_dragged, &record.m_archetype_preview})
        if (*kept != nullptr && registered.count(*kept) == 0)
            *kept = nullptr;
    if (inspected_object() != nullptr && registered.count(inspected_object()) == 0)
        inspected_object() = nullptr;
    forget_stale_preview(same_scene ? scene : nullptr);
}

namespace
{
bool has_drawable_tab(const EditorSpace& space)
{
    for (const SpaceTab& tab : space.m_tabs)
        if (tab.m_draw)
            return true;
    return false;
}

// Where a space's window opens the first time: the hierarchy on the left, the inspector on the
// right, anything else in the middle; the user may move and size them afterwards.
void place_space_window(std::size_t index)
{
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float height = display.y > 0.0f ? display.y : 720.0f;
    if (index == 0)
    {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(360.0f, height * 0.6f), ImGuiCond_FirstUseEver);
    }
    else if (index == 1)
    {
        ImGui::SetNextWindowPos(ImVec2(display.x - 440.0f, 0.0f), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(440.0f, height), ImGuiCond_FirstUseEver);
    }
    else
    {
        ImGui::SetNextWindowPos(ImVec2(display.x * 0.3f, height * 0.6f), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(display.x * 0.4f, height * 0.4f), ImGuiCond_FirstUseEver);
    }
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
    place_space_window(index);
    if (space.m_font != nullptr)
        ImGui::PushFont(space.m_font);
    if (ImGui::Begin(space.m_name.c_str(), nullptr, ImGuiWindowFlags_NoCollapse))
    {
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
    for (std::size_t i = 0; i < record.m_spaces.size(); ++i)
        if (has_drawable_tab(record.m_spaces[i]))
            draw_space(record.m_spaces[i], i);
}
