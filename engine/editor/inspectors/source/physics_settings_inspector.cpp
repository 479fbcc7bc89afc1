// The inspector rows of PhysicsSettings (its show_* members): the physics step's settings and the
// collision table's editor.
#include "engine/components/physics_settings.h"

#include "engine/core/engine.h"
#include "engine/editor/member_editors.h"
#include "engine/editor/widgets.h"
#include "engine/physics/collision_table.h"

#include <imgui.h>

#include <cstdlib>
#include <string>

namespace
{
// The editor theme's accent colour (41, 128, 165), which the table's cell buttons take.
constexpr float accent_red = 41.0f / 255.0f;
constexpr float accent_green = 128.0f / 255.0f;
constexpr float accent_blue = 165.0f / 255.0f;

// The pixel step of the table's rows and columns.
constexpr float cell_step = 43.0f;
constexpr float names_width = 130.0f;
} // namespace

// The widgets edit the engine's one Physics object directly, so a change holds for the whole
// engine and not just for this component.
bool PhysicsSettings::show_m_physics_settings()
{
    Physics& physics = engine_state().m_physics;
    ImGui::Indent(10.0f);
    ImGui::Checkbox("Update rigid body", &physics.m_update_rigidbodies);
    ImGui::Checkbox("Resolve collisions", &physics.m_resolve_collisions);
    ImGui::Checkbox("Draw Bounding on Play", &physics.m_show_colliders);
    int count = static_cast<int>(physics.m_it_count);
    // A negative entry loses its sign: -5 becomes 5. The widening to long long comes first because
    // the lowest int has no positive int counterpart; as long long it gives 2147483648, which fits
    // uint32_t.
    if (ImGui::InputInt("It Count", &count, 1, 100))
        physics.m_it_count = static_cast<uint32_t>(std::llabs(static_cast<long long>(count)));
    glm::vec3 gravity = physics.m_gravity;
    // InputFloat3 writes three floats in a row from the address of x, here into a copy that is
    // stored only after an edit.
    if (ImGui::InputFloat3("Gravity", &gravity.x, "%.2f"))
        physics.m_gravity = gravity;
    ImGui::Unindent(10.0f);
    return false;
}

// The popup edits physics.m_collision_table, the table in use, while the resource stands for its
// file: choosing or creating a file loads the table from it, and closing the popup saves the table
// to it.
bool PhysicsSettings::show_m_dummy_collision_table()
{
    Physics& physics = engine_state().m_physics;
    ResourceHandler<ColTable>& resource = physics.m_collision_table_res;

    // 1. The table file in use.
    if (show_resource_picker(resource, "Table Resource") && resource)
        physics.m_collision_table = resource->get_table();

    // 2. A new table file.
    static std::string new_name;
    {
        const InspectorStyleGap gap;
        if (ImGui::Button("Create Collision Table"))
        {
            // The name is static and would otherwise still hold what was typed the last time.
            new_name.clear();
            ImGui::OpenPopup("Table Creation Popup");
        }
        if (ImGui::BeginPopup("Table Creation Popup"))
        {
            show_value(new_name, "New table name");
            ResourceManager* manager = current_resource_manager();
            // The button isn't drawn until there is a name and a resource manager. Typing "walls"
            // asks for "walls.table".
            if (!new_name.empty() && manager != nullptr && ImGui::Button("Create"))
            {
                // A name that is no file name is refused (and reported) by the creation; the
                // table in use stays then.
                if (ResourceHandler<ColTable> created = create_collision_table(*manager, new_name + ".table"))
                {
                    resource = created;
                    physics.m_collision_table = resource->get_table();
                }
                // Closes the popup after a refused name as well.
                ImGui::CloseCurrentPopup();
            }
            ImGui::EndPopup();
        }
    }

    // 3. The table itself, once a file is chosen.
    if (!resource)
        return false;
    CollisionTable& table = physics.m_collision_table;
    const std::vector<std::string> names = table.names();
    // The cell count restarts on each draw, so a cell gets the same button ID every time; ImGui
    // needs that to match a press with its release.
    m_cell_id = 0;
    ImGui::Indent(10.0f);
    // Remembers that the popup was opened here. ImGui closes a popup by itself on a click outside,
    // so the closing can only be noticed by comparing this flag with IsPopupOpen.
    static bool table_open = false;
    if (ImGui::Button("Collision Table"))
    {
        ImGui::OpenPopup("Collision Table Popup");
        table_open = true;
    }
    // 4. Closing the popup saves every change made in it.
    if (table_open && !ImGui::IsPopupOpen("Collision Table Popup"))
    {
        // Runs once per closing, as the flag is cleared right after. On the draw that opens the
        // popup IsPopupOpen is already true, so nothing is saved then.
        resource->save_table(table);
        table_open = false;
    }

    // 5. The popup's place and style, below the inspector's.
    const InspectorStyleGap gap;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The pivot of (0.5, 0.5) puts the popup's middle on the display's middle. On a 1920 x 1080
    // display it measures 960 x 720.
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(display.x / 2.0f, display.y / 1.5f));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(12.0f, 10.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(5.0f, 10.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_IndentSpacing, 5.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 10.0f));
    // With alpha 0 a resting cell shows only its text; the accent colour appears on hover and
    // press.
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(accent_red, accent_green, accent_blue, 0.0f));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(accent_red, accent_green, accent_blue, 0.86f));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(accent_red, accent_green, accent_blue, 1.0f));
    if (ImGui::BeginPopup("Collision Table Popup"))
    {
        // 6. The glossary, the scroll slider, the names and the cells.
        ImGui::TextColored(ImVec4(1.0f, 0.0f, 0.0f, 1.0f), "GLOSSARY");
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("%s", std::string(collision_table_legend).c_str());
        ImGui::Separator();
        ImGui::NewLine();

        const int groups = static_cast<int>(table.m_size);
        const float width = ImGui::GetWindowWidth();
        // Whole columns beside the names: a width of 960 gives (960 - 130) / 43 = 19.3, so 19.
        const int columns_that_fit = static_cast<int>((width - names_width) / cell_step);
        // The slider runs over the columns that don't fit: 32 groups with 19 fitting give 13 * 43
        // = 559 pixels.
        ImGui::SliderFloat(
            "##scroll", &m_scroll, 0.0f,
            static_cast<float>(groups) * cell_step - static_cast<float>(columns_that_fit) * cell_step, "");
        // Counts 4 pixels less than the step for each row and 10 less overall: 10 groups give 430
        // - 50 = 380. Both child windows take this height, which keeps names and cells level.
        const float height =
            static_cast<float>(groups) * cell_step - (static_cast<float>(groups) * 4.0f + 10.0f);

        ImGui::BeginChild("Collision Group Names", ImVec2(names_width, height));
        for (const std::string& name : names)
        {
            const std::string shown = table_group_label(name, m_name_width);
            ImGui::TextUnformatted(shown.c_str());
            // The full name is offered as a tooltip only where the label differs from it.
            if (shown != name && ImGui::IsItemHovered())
                ImGui::SetTooltip("%s", name.c_str());
        }
        ImGui::EndChild();

        ImGui::SameLine(0.0f, 10.0f);
        // Tells the child its content is as wide as all columns together, 430 pixels for 10
        // groups, which gives SetScrollX its range.
        ImGui::SetNextWindowContentSize(ImVec2(static_cast<float>(groups) * cell_step, 0.0f));
        ImGui::BeginChild("Buttons", ImVec2(width - 162.0f, height), false,
                          ImGuiWindowFlags_HorizontalScrollbar);
        // Set on every draw, so m_scroll from the slider above decides the position.
        ImGui::SetScrollX(m_scroll);
        for (int row = 0; row < groups; ++row)
        {
            // Only one cell is drawn for a pair of groups, from the last column down to the
            // diagonal. Three groups give columns 2, 1, 0, then 2, 1, then 2: six cells.
            for (int column = groups - 1; column >= row; --column)
            {
                // Read before the click is handled, so a changed cell shows its new code on the
                // next draw.
                const CollisionResponse response = table.response(row, column);
                const std::string label =
                    std::string(collision_response_code(response)) + "##" + std::to_string(m_cell_id++);
                if (ImGui::Button(label.c_str()))
                    table.cycle_cell(row, column);
                if (ImGui::IsItemHovered())
                {
                    // A group without an entry in names gives an empty name instead of a read past
                    // the end.
                    const auto name = [&](int group)
                    { return static_cast<std::size_t>(group) < names.size() ? names[group] : std::string(); };
                    ImGui::SetTooltip("%s", (name(row) + " vs " + name(column)).c_str());
                }
                // The diagonal cell is the last of its row, so the line breaks after it.
                if (column > row)
                    ImGui::SameLine();
            }
            ImGui::SetCursorPosY(ImGui::GetCursorPosY() - 9.0f);
        }
        ImGui::EndChild();
        ImGui::EndPopup();
    }
    // The pushes happen whether or not the popup is open, so the pops stand outside its block and
    // must match them: three colours, four style values.
    ImGui::PopStyleColor(3);
    ImGui::PopStyleVar(4);
    ImGui::Unindent(10.0f);
    return false;
}
