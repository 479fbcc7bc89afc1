// Index of this file:
// - Inspected object and tab
// - Header: active box and name
// - Header: archetype link
// - Transform

#include "engine/editor/object_inspector.h"

#include "engine/core/component.h"
#include "engine/core/level.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/editor/editor.h"
#include "engine/editor/editor_actions.h"
#include "engine/editor/editor_commands.h"
#include "engine/editor/icons.h"
#include "engine/editor/inspector.h"
#include "engine/editor/transform_actions.h"
#include "engine/editor/widgets.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource_manager.h"
#include "engine/utils/name_check.h"

#include <glm/gtc/quaternion.hpp>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr float degrees_to_radians = 0.017453292f;
constexpr float radians_to_degrees = 57.29578f;
const glm::vec4 white(1.0f);

// Name editing between frames: whether the field was active in the previous frame, and the
// object and name it had when its editing began (the selection may change while it is active).
bool name_field_was_active = false;
std::uint64_t renamed_id = no_object_id;
std::string old_name;

// The Euler angles shown for the rotation, in degrees, shared by all objects.
glm::vec3 shown_euler(0.0f);
bool scale_expanded = false;
float link_shake = 0.0f;
float send_bounce = 0.0f;
int update_spin = 0;
int expand_spin = 0;

void move_cursor(float dx, float dy)
{
    const ImVec2 cursor = ImGui::GetCursorPos();
    ImGui::SetCursorPos(ImVec2(cursor.x + dx, cursor.y + dy));
}

void copy_to_buffer(char (&buffer)[100], const std::string& text)
{
    std::memset(buffer, 0, sizeof(buffer));
    text.copy(buffer, sizeof(buffer) - 1);
}

glm::vec2 cursor_screen()
{
    const ImVec2 p = ImGui::GetCursorScreenPos();
    return glm::vec2(p.x, p.y);
}
} // namespace

//-----------------------------------------------------------------------------
// Inspected object and tab
//-----------------------------------------------------------------------------

Object*& inspected_object()
{
    static Object* object = nullptr;
    return object;
}

namespace
{
// A field of the tab that is being edited when another object comes into view would write its
// text into the new object (ImGui keeps the active field's text by its identity, which every
// object shares): the edit ends instead, and the name field records the rename of the object
// it began on.
void end_edit_of_previous_object(const Object* object)
{
    static const Object* shown = nullptr;
    if (object == shown)
        return;
    shown = object;
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    const ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (g.ActiveId != 0 && g.ActiveIdWindow != nullptr && window != nullptr &&
        g.ActiveIdWindow->RootWindow == window->RootWindow)
        ImGui::ClearActiveID();
}
} // namespace

void show_inspector_window()
{
    Object*& object = inspected_object();
    object = editor().m_selected;
    end_edit_of_previous_object(object);
    if (object == nullptr)
        return;
    show_object_header();
    if (object == nullptr)
        return; // replaced by an archetype that yielded no object
    ImGui::BeginChild("##components", ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_NoScrollbar);
    show_transform_inspector();
    show_components(*object);
    ImGui::EndChild();
}

//-----------------------------------------------------------------------------
// Header: active box and name
//-----------------------------------------------------------------------------

int name_input_filter(ImGuiInputTextCallbackData* data)
{
    if (data->EventFlag == ImGuiInputTextFlags_CallbackAlways)
    {
        *static_cast<bool*>(data->UserData) = true;
        bool replaced = false;
        for (int i = 0; i < data->BufTextLen; ++i)
        {
            char& c = data->Buf[i];
            if (c == ' ')
                c = '_';
            else if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            else
                continue;
            replaced = true;
        }
        if (replaced)
            data->BufDirty = true;
        return 0;
    }
    if (data->EventFlag == ImGuiInputTextFlags_CallbackCharFilter)
    {
        const ImWchar c = data->EventChar;
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == ' ' || c == '_';
        return kept ? 0 : 1;
    }
    return 0;
}

namespace
{
void show_active_box(Object& object)
{
    move_cursor(25.0f, 8.0f);
    if (labels_visible)
        draw_label_column("Active");
    bool active = object.is_active();
    // Applied when the box is used: showing an object must not change its components' bits.
    if (!ImGui::Checkbox("##Active", &active))
        return;
    if (active)
    {
        for (ComponentEntry& entry : object.m_components)
            if (entry.m_component)
                entry.m_component->clear_flags_silently(state_inactive);
        static_cast<Object::StateFlagWord&>(object).clear_flags_silently(state_inactive);
    }
    else
        object.deactivate();
}

void show_name_field(Object& object)
{
    static char buffer[100];
    copy_to_buffer(buffer, object.m_name);
    const std::string name_before = object.m_name;

    ImGui::NewLine();
    move_cursor(25.0f, 8.0f);
    ImGui::TextUnformatted("name");
    ImGui::SameLine();
    move_cursor(40.0f, -8.0f);
    ImGui::PushItemWidth(245.0f);
    bool field_active = false;
    const bool edited =
        ImGui::InputText("##name_inspector", buffer, sizeof(buffer),
                         ImGuiInputTextFlags_CallbackAlways | ImGuiInputTextFlags_CallbackCharFilter,
                         name_input_filter, &field_active);

    // One rename per editing of the field: from the name it had when the editing began to the
    // one it has when the field is left (even the same one).
    if (field_active && !name_field_was_active)
    {
        renamed_id = object.m_id;
        old_name = name_before;
    }
    if (edited)
    {
        for (char* c = buffer; *c != '\0'; ++c)
        {
            if (*c >= 'A' && *c <= 'Z')
                *c = static_cast<char>(*c - 'A' + 'a');
            else if (*c == '_')
                *c = ' ';
        }
        object.m_name = buffer;
    }
    if (!field_active && name_field_was_active)
        if (const Object* renamed = find_object(object.m_scene, renamed_id))
        {
            auto* rename = new TextUndoRedo();
            rename->m_id = renamed_id;
            rename->m_old_text = old_name;
            rename->m_new_text = renamed->m_name;
            record_action(rename);
        }
    name_field_was_active = field_active;
    ImGui::PopItemWidth();
}
} // namespace

//-----------------------------------------------------------------------------
// Header: archetype link
//-----------------------------------------------------------------------------

namespace
{
// Replaces the object by a new instance of its archetype; the inspector and the selection
// follow the replacement when they showed it.
void replace_from_archetype(ResourceManager& resources, Object* object)
{
    Editor& record = editor();
    const bool inspected = object == inspected_object();
    Object* replaced = object;
    reload_from_archetype(resources, replaced);
    if (inspected)
    {
        inspected_object() = replaced;
        record.m_selected = replaced;
    }
}

// Writes the inspected object as the archetype name + ".arch", then replaces every linked
// object of the scene that names it, in id order.
void send_to_archetype(ResourceManager& resources, const std::string& name)
{
    // The name itself must be a file name: an empty one would write the hidden file ".arch" and
    // replace every linked object that names no archetype.
    if (!check_file_name(name))
        return;
    Object* object = inspected_object();
    if (!create_archetype(resources, name + ".arch", object))
        return; // a name that is no file name is reported by the check
    Scene* scene = object->m_scene;
    if (scene == nullptr)
        return;
    std::vector<Object*> linked;
    for (const auto& [id, held] : scene->m_object_manager->objects())
        if (held->m_archetype_linked && held->m_archetype_name == name)
            linked.push_back(held.get());
    for (Object* each : linked)
        replace_from_archetype(resources, each);
}

void show_archetype_link(Object& object)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::SameLine();
    glm::vec2 at = cursor_screen();
    ImGui::SameLine(0.0f, style.ItemInnerSpacing.x);
    ImGui::SetCursorScreenPos(ImVec2(at.x + 11.0f, at.y + 8.0f));
    if (ImGui::InvisibleButton("inspector_link_archetype", ImVec2(25.0f, 25.0f)))
    {
        object.m_archetype_linked = !object.m_archetype_linked;
        link_shake = 6.2831855f;
    }
    bool hovered = ImGui::IsItemHovered();
    ImGui::SameLine(0.0f, style.ItemInnerSpacing.x);
    const glm::vec2 centre(at.x + 25.0f + 5.0f * std::sin(link_shake), at.y + 19.0f);
    if (object.m_archetype_linked)
        draw_node_icon("link_archetype_remove.png", centre, glm::vec2(26.0f), hovered, white);
    else
        draw_node_icon("link_archetype.png", centre, glm::vec2(22.0f), hovered, white);
    if (link_shake > 0.0f)
        link_shake -= 0.4f;
    if (!object.m_archetype_linked)
        return;

    ResourceManager* resources = current_resource_manager();
    ImGui::Separator();
    static char buffer[100];
    copy_to_buffer(buffer, object.m_archetype_name);
    move_cursor(25.0f, 8.0f);
    ImGui::TextUnformatted("archetype");
    ImGui::SameLine();
    move_cursor(30.0f, -8.0f);
    // 180 pixels, less when the window is too narrow for the field and the send and update icons
    // after it (92 pixels and a margin): the icons stay inside the window.
    const float room = ImGui::GetContentRegionAvail().x - 100.0f;
    ImGui::PushItemWidth(std::clamp(room, 60.0f, 180.0f));
    ImGui::InputText("##name_archetype_inspector", buffer, sizeof(buffer));
    ImGui::PopItemWidth();
    object.m_archetype_name = buffer;

    ImGui::SameLine();
    at = cursor_screen();
    ImGui::SameLine(0.0f, style.ItemInnerSpacing.x);
    ImGui::SetCursorScreenPos(ImVec2(at.x + 11.0f, at.y + 8.0f));
    const std::string name = buffer;
    if (ImGui::InvisibleButton("send_archetype_inspector", ImVec2(25.0f, 25.0f)) && resources != nullptr)
    {
        send_bounce = 3.14159265f;
        send_to_archetype(*resources, name);
    }
    hovered = ImGui::IsItemHovered();
    const bool exists = resources != nullptr && resources->table<Archetype>().find(name + ".arch") != nullptr;
    ImGui::SameLine(0.0f, style.ItemInnerSpacing.x);
    draw_node_icon("send_archetype.png", glm::vec2(at.x + 25.0f, at.y + 19.0f - 8.0f * std::sin(send_bounce)),
                   glm::vec2(30.0f), hovered, exists ? white : glm::vec4(150.0f / 255.0f, 1.0f, 1.0f, 1.0f));
    ImGui::SameLine();
    if (send_bounce > 0.0f)
        send_bounce -= 0.2f;

    at = cursor_screen();
    ImGui::SetCursorScreenPos(ImVec2(at.x - 14.0f, at.y));
    if (ImGui::InvisibleButton("update_archetype_inspector", ImVec2(25.0f, 25.0f)) && exists &&
        inspected_object() != nullptr)
    {
        update_spin = 180;
        replace_from_archetype(*resources, inspected_object());
    }
    hovered = ImGui::IsItemHovered();
    ImGui::SameLine(0.0f, style.ItemInnerSpacing.x);
    draw_node_icon_rotated("update_archetype.png", glm::vec2(at.x - 16.0f, at.y - 2.0f), glm::vec2(30.0f),
                           static_cast<float>(180 - update_spin), exists && hovered,
                           glm::vec4(1.0f, 1.0f, 1.0f, exists ? 160.0f / 255.0f : 30.0f / 255.0f));
    if (update_spin > 0)
        update_spin -= 10;
    move_cursor(0.0f, -5.0f);
    ImGui::Separator();
    move_cursor(0.0f, -9.0f);
}
} // namespace

void show_object_header()
{
    Object* object = inspected_object();
    if (object == nullptr)
        return;
    show_active_box(*object);
    show_name_field(*object);
    show_archetype_link(*object);
}

//-----------------------------------------------------------------------------
// Transform
//-----------------------------------------------------------------------------

bool uniform_rescale(float (&scale)[3], float new_x)
{
    if (!(new_x > 0.0f))
        return false;
    const float old_x = scale[0];
    if (old_x == 0.0f)
    {
        scale[0] = scale[1] = scale[2] = new_x;
        return true;
    }
    scale[1] *= new_x / old_x;
    scale[2] *= new_x / old_x;
    scale[0] = new_x;
    return true;
}

namespace
{
// Where the transform rows' fields begin: 110 pixels into the row, or, in a font too wide for that,
// just past the longest label ("translation"), so that every field stays in one column and no
// label runs into its field.
float field_column()
{
    float widest = 0.0f;
    for (const char* label : {"translation", "rotation", "scale", "snap", "mode", "helper"})
        widest = std::max(widest, ImGui::CalcTextSize(label).x);
    return std::max(110.0f, 20.0f + widest + ImGui::GetStyle().ItemSpacing.x);
}

// A transform row: its label 20 pixels in and 8 down, its field at field_column().
void row_label(const char* text)
{
    const ImVec2 start = ImGui::GetCursorPos();
    ImGui::SetCursorPos(ImVec2(start.x + 20.0f, start.y + 8.0f));
    ImGui::TextUnformatted(text);
    ImGui::SetCursorPos(ImVec2(start.x + field_column(), start.y));
}

void mark_changed(Object& object)
{
    object.m_transform_changed = true;
    object.invalidate_transform();
}

void show_scale_row(Object& object)
{
    ImGui::PushItemWidth(230.0f);
    row_label("scale");
    const glm::vec3 before = object.m_scale;
    float scale[3] = {before.x, before.y, before.z};
    bool changed = false;
    if (!scale_expanded)
    {
        float x = scale[0];
        if (ImGui::InputFloat("##Sc", &x, 1.0f, 2.0f, "%.2f"))
            changed = uniform_rescale(scale, x);
    }
    else
        changed = ImGui::InputFloat3("##Sc", scale, "%.2f");
    if (changed)
    {
        const glm::vec3 after(scale[0], scale[1], scale[2]);
        record_action(make_local_scale_action(object.m_id, before, after));
        object.m_scale = after;
        mark_changed(object);
    }
    ImGui::PopItemWidth();

    ImGui::SameLine();
    const glm::vec2 at = cursor_screen();
    ImGui::SameLine();
    ImGui::SetCursorScreenPos(ImVec2(at.x + 4.0f, at.y + 1.0f));
    if (ImGui::InvisibleButton("inspector_expand_size", ImVec2(35.0f, 35.0f)))
        scale_expanded = !scale_expanded;
    const bool hovered = ImGui::IsItemHovered();
    if (scale_expanded && expand_spin < 180)
        expand_spin += 20;
    else if (!scale_expanded && expand_spin > 0)
        expand_spin -= 20;
    draw_node_icon_rotated("enlarge_size.png", glm::vec2(at.x + 5.0f, at.y - 2.0f), glm::vec2(40.0f),
                           static_cast<float>(expand_spin - 90), hovered, white);
}

void show_snap_row(Editor& record)
{
    row_label("snap");
    ImGui::Checkbox("##snap", &record.m_snap);
    ImGui::PopItemWidth(); // the rows' 275
    ImGui::SameLine(0.0f, 10.0f);
    ImGui::PushItemWidth(227.0f);
    if (record.m_gizmo_mode == gizmo_translate)
        ImGui::InputFloat3("##translate snap", &record.m_snap_values.x, "%.2f");
    else if (record.m_gizmo_mode == gizmo_rotate)
        ImGui::InputFloat("##rotate snap", &record.m_snap_values.x, 2.0f, 0.0f, "%f");
    else
        ImGui::InputFloat("##scale snap", &record.m_snap_values.x, 2.0f, 0.0f, "%f");
    ImGui::PopItemWidth();
}
} // namespace

void show_transform_inspector()
{
    Object* object = inspected_object();
    if (object == nullptr || !ImGui::CollapsingHeader("Transform"))
        return;
    Editor& record = editor();
    const glm::vec3 position = object->m_position;
    const glm::quat rotation = object->m_rotation;

    // The angles typed stay as typed while they still describe the rotation.
    const glm::quat from_shown(shown_euler * degrees_to_radians);
    if (std::fabs(glm::dot(from_shown, rotation) - 1.0f) > 0.001f)
        shown_euler = glm::eulerAngles(rotation) * radians_to_degrees;

    ImGui::PushItemWidth(275.0f);
    row_label("translation");
    glm::vec3 new_position = position;
    if (ImGui::InputFloat3("##Tr", &new_position.x, "%.2f"))
    {
        record_action(make_local_position_action(object->m_id, position, new_position));
        object->m_position = new_position;
        object->invalidate_transform();
    }
    row_label("rotation");
    if (ImGui::InputFloat3("##Rt", &shown_euler.x, "%.2f"))
    {
        record_action(make_local_rotation_action(object->m_id, rotation, shown_euler));
        object->m_rotation = glm::quat(shown_euler * degrees_to_radians);
        mark_changed(*object);
    }
    const float scale_row_y = ImGui::GetCursorPosY();
    show_scale_row(*object);

    ImGui::SetCursorPosY(scale_row_y + 50.0f);
    show_snap_row(record);

    row_label("mode");
    const bool translate = ImGui::Button("translate");
    ImGui::SameLine(0.0f, 10.0f);
    const bool rotate = ImGui::Button("rotate");
    ImGui::SameLine(0.0f, 10.0f);
    const bool resize = ImGui::Button("resize");
    row_label("helper");
    if (ImGui::Button("reset transform", ImVec2(275.0f, 40.0f)))
    {
        record_action(make_reset_transform_action(object->m_id, object->m_position, object->m_rotation,
                                                  object->m_scale));
        object->m_position = glm::vec3(0.0f);
        object->m_rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        object->m_scale = glm::vec3(1.0f);
        mark_changed(*object);
    }
    if (resize)
        record.m_gizmo_mode = gizmo_resize;
    else if (rotate)
        record.m_gizmo_mode = gizmo_rotate;
    else if (translate)
        record.m_gizmo_mode = gizmo_translate;
}
