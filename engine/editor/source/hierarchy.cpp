// Index of this file:
// - State of the two tabs
// - Recorders
// - "Scene": the rows
// - "Scene": the tab
// - "Archetypes": the preview and its camera
// - "Archetypes": the tab

#include "engine/editor/hierarchy.h"

#include "engine/components/camera.h"
#include "engine/components/camera_movement_free.h"
#include "engine/components/icon_hierarchy.h"
#include "engine/components/model.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/editor/editor.h"
#include "engine/editor/editor_actions.h"
#include "engine/editor/icons.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/mesh.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/texture.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

//-----------------------------------------------------------------------------
// State of the two tabs
//-----------------------------------------------------------------------------

namespace
{
constexpr float pi = 3.14159265f;
const glm::vec4 white(1.0f);

// Whether some row was hovered in this drawing of "Scene".
bool row_hovered = false;
// The creation buttons' animations: the cross turns, the folder bounces.
int add_spin = 0;
float folder_bounce = 0.0f;

// The preview's camera object and the camera the scene had before the preview took its place
// (with that camera's object, through which it is checked before it is handed back).
Object* preview_camera_object = nullptr;
Camera* remembered_editor_camera = nullptr;
Object* remembered_camera_object = nullptr;

Scene* current_scene()
{
    return engine_state().m_current_scene;
}

ImVec2 to_im(glm::vec2 v)
{
    return ImVec2(v.x, v.y);
}

glm::vec2 to_glm(ImVec2 v)
{
    return glm::vec2(v.x, v.y);
}

bool is_registered(const Scene* scene, const Object* object)
{
    if (scene == nullptr || object == nullptr || !scene->m_object_manager)
        return false;
    for (const auto& [id, held] : scene->m_object_manager->objects())
        if (held.get() == object)
            return true;
    return false;
}

// Whether the list child of the current tab is under the mouse, as the tab's click tests want it:
// called inside that child.
bool list_hovered()
{
    return ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
}
} // namespace

ImGuiTextFilter& hierarchy_filter()
{
    static ImGuiTextFilter filter;
    return filter;
}

ImGuiTextFilter& archetype_filter()
{
    static ImGuiTextFilter filter;
    return filter;
}

// Keyed by address and never pruned, as rows are drawn by address; an address that a new
// object takes over finds the old row's state.
HierarchyRowState& hierarchy_row_state(const Object* object)
{
    static std::map<const Object*, HierarchyRowState> states;
    return states[object];
}

//-----------------------------------------------------------------------------
// Recorders
//-----------------------------------------------------------------------------

void record_object_creation(const Object& object)
{
    auto* action = new ActionObjectCreation();
    action->m_id = object.m_id;
    record_action(action);
}

void record_object_creation_with_icon(const Object& object)
{
    auto* action = new ActionObjectCreationWithComponents<IconHierarchy>();
    action->m_id = object.m_id;
    action->m_name = object.m_name;
    record_action(action);
}

void record_add_child(const Object& child, const Object& new_parent)
{
    auto* action = new ActionAddChild();
    action->m_child_id = child.m_id;
    action->m_previous_parent_id = object_id_of(child.m_parent);
    action->m_new_parent_id = new_parent.m_id;
    record_action(action);
}

void record_remove_parent(const Object& object)
{
    record_action(new ActionRemoveParent(object));
}

//-----------------------------------------------------------------------------
// "Scene": the rows
//-----------------------------------------------------------------------------

bool passes_hierarchy_filter(const Object* object)
{
    if (hierarchy_filter().PassFilter(object->m_name.c_str()))
        return true;
    for (const Object* child : object->m_children)
        if (passes_hierarchy_filter(child))
            return true;
    return false;
}

namespace
{
void fill(const RowRect& rect, ImU32 colour)
{
    ImGui::GetWindowDrawList()->AddRectFilled(to_im(rect.m_min), to_im(rect.m_max), colour);
}

ImU32 icon_colour(const glm::vec4& c, int alpha)
{
    return IM_COL32(static_cast<int>(c.r * 255.0f), static_cast<int>(c.g * 255.0f),
                    static_cast<int>(c.b * 255.0f), alpha);
}

// The drop of the dragged object on target: refused when the dragged object is target's parent
// or one of its ancestors, which would make a cycle.
bool drop_on(Object* dragged, Object* target)
{
    if (dragged->is_ancestor_of(target))
        return false;
    record_add_child(*dragged, *target);
    if (dragged->m_parent != nullptr)
        dragged->m_parent->detach_child(dragged);
    target->attach_child(dragged);
    return true;
}

// The icon of a folder row, drawn inside the row's label blanks.
void draw_folder_icon(IconHierarchy& icon, const std::string& label, unsigned depth)
{
    const ImVec2 remembered = ImGui::GetCursorPos();
    ImGui::SameLine(0.0f, ImGui::GetStyle().ItemInnerSpacing.x);
    if (!icon.m_icon)
        if (ResourceManager* resources = current_resource_manager())
            icon.m_icon = resources->get<Texture>("folder.png");
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    const float x = cursor.x + 20.0f - ImGui::CalcTextSize(label.c_str()).x +
                    static_cast<float>(depth) * ImGui::CalcTextSize("   ").x;
    const std::string name = icon.m_icon ? icon.m_icon->m_name : std::string("folder.png");
    draw_node_icon(name, glm::vec2(x, cursor.y + 9.0f), glm::vec2(23.0f, 23.0f), false, white);
    ImGui::SetCursorPos(remembered);
}

// The arrow that opens and closes a row with children, turning 10 degrees a frame.
void draw_row_arrow(HierarchyRowState& state, const RowRect& rect, const std::string& label, bool folder)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::SameLine();
    const float x = rect.m_min.x + ImGui::GetWindowWidth() - style.FramePadding.x - style.IndentSpacing -
                    15.0f - style.ItemInnerSpacing.x;
    const float y = rect.m_min.y + (ImGui::GetFontSize() - 15.0f) / 2.0f - 1.0f;
    ImGui::SetCursorScreenPos(ImVec2(x, y));
    ImGui::InvisibleButton(("arrow" + label).c_str(), ImVec2(20.0f, 20.0f));
    const bool hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByPopup |
                                              ImGuiHoveredFlags_AllowWhenBlockedByActiveItem |
                                              ImGuiHoveredFlags_AllowWhenOverlapped);
    if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left))
        state.m_open = !state.m_open;
    const glm::vec2 corner = to_glm(ImGui::GetItemRectMin());
    ImGui::SameLine(0.0f, style.ItemInnerSpacing.x);
    if (state.m_open)
        state.m_arrow_angle = std::max(state.m_arrow_angle - 10.0f, -90.0f);
    else
        state.m_arrow_angle = std::min(state.m_arrow_angle + 10.0f, 0.0f);
    draw_node_icon_rotated("arrow.png", corner, glm::vec2(18.0f, 18.0f), state.m_arrow_angle, hovered, white);
    if (folder)
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() - 2.6f);
}
} // namespace

RowRect show_hierarchy_row(Object* object, Object** selection, unsigned depth, bool* dropped)
{
    Editor& record = editor();
    IconHierarchy* icon = object->get_component<IconHierarchy>();

    std::string label = "   ";
    for (unsigned i = 0; i < depth; ++i)
        label += "   ";
    if (icon != nullptr)
        label += "        ";
    label += object->m_name;
    const std::string id = label + "##" + std::to_string(reinterpret_cast<std::uintptr_t>(object));

    if (icon != nullptr)
        ImGui::PushStyleColor(ImGuiCol_Header,
                              ImVec4(icon->m_color.r, icon->m_color.g, icon->m_color.b, icon->m_color.a));
    HierarchyRowState& state = hierarchy_row_state(object);
    const bool shown_selected = icon != nullptr || object == *selection;
    const bool clicked = ImGui::Selectable(id.c_str(), shown_selected, 0, ImVec2(0.0f, 20.0f));
    // A row whose arrow is turning was clicked on its arrow: that click opens or closes it.
    if (clicked && (state.m_arrow_angle == 0.0f || state.m_arrow_angle == -90.0f))
        *selection = object;
    const RowRect rect{to_glm(ImGui::GetItemRectMin()), to_glm(ImGui::GetItemRectMax())};
    const bool hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
    if (icon != nullptr)
        ImGui::PopStyleColor();

    if (!object->is_active())
        fill(rect, IM_COL32(0, 0, 0, 1));
    if (object == record.m_dragged)
        fill(rect, IM_COL32(255, 255, 0, 50));
    if (icon != nullptr && (object == *selection || hovered))
        fill(rect, icon_colour(icon->m_color, 100));

    if (hovered)
    {
        if (ImGui::IsMouseDown(ImGuiMouseButton_Right))
            *selection = object;
        row_hovered = true;
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left))
            record.m_dragged = object;
        if (record.m_dragged != nullptr && record.m_dragged != object)
        {
            if (ImGui::IsMouseDown(ImGuiMouseButton_Left))
                fill(rect, IM_COL32(0, 255, 0, 50));
            else if (ImGui::IsMouseReleased(ImGuiMouseButton_Left))
            {
                if (drop_on(record.m_dragged, object) && dropped != nullptr)
                    *dropped = true;
                record.m_dragged = nullptr;
            }
        }
    }

    if (icon != nullptr)
        draw_folder_icon(*icon, label, depth);

    if (!object->m_children.empty())
    {
        draw_row_arrow(state, rect, label, icon != nullptr);
        if (state.m_open || hierarchy_filter().IsActive())
        {
            const unsigned child_depth = depth + 1;
            const int shade = static_cast<int>(3 * child_depth);
            // A drop below may re-parent any object of this subtree, so the walk goes over a
            // copy and skips a child that has left this object meanwhile.
            const std::vector<Object*> children = object->m_children;
            for (Object* child : children)
            {
                if (child->m_parent != object || !passes_hierarchy_filter(child))
                    continue;
                bool child_dropped = false;
                const RowRect child_rect = show_hierarchy_row(child, selection, child_depth, &child_dropped);
                fill(child_rect, IM_COL32(57 / shade, 79 / shade, 105 / shade, 47));
                if (child_dropped)
                    break;
            }
        }
    }
    return rect;
}

//-----------------------------------------------------------------------------
// "Scene": the tab
//-----------------------------------------------------------------------------

namespace
{
// Makes a new object in the current scene; with folder, named "folder" with its icon.
void create_from_button(bool folder)
{
    Scene* scene = current_scene();
    if (scene == nullptr)
        return;
    Object* object = scene->m_object_manager->create_object();
    if (!folder)
    {
        record_object_creation(*object);
        return;
    }
    object->m_name = "folder";
    object->add_component<IconHierarchy>();
    record_object_creation_with_icon(*object);
}

void draw_creation_buttons()
{
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float x = start.x;
    const float y = start.y;

    ImGui::SameLine(0.0f, style.ItemInnerSpacing.x);
    ImGui::SetCursorScreenPos(ImVec2(x + 15.0f, y + 2.0f));
    if (ImGui::InvisibleButton("add_hierarchy", ImVec2(25.0f, 25.0f)))
    {
        add_spin = 90;
        create_from_button(false);
    }
    draw_node_icon_rotated("cross.png", glm::vec2(x + 13.0f, y + 6.0f), glm::vec2(18.0f, 18.0f),
                           static_cast<float>(90 - add_spin), ImGui::IsItemHovered(), white);
    ImGui::SameLine();
    ImGui::SetCursorScreenPos(ImVec2(x - 5.0f, y - 3.0f));
    if (add_spin > 0)
        add_spin -= 9;

    ImGui::SameLine();
    const ImVec2 second = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(second.x - 18.0f, second.y + 2.0f));
    if (ImGui::InvisibleButton("add_folder_hierarchy", ImVec2(25.0f, 25.0f)))
    {
        folder_bounce = pi;
        create_from_button(true);
    }
    const bool hovered = ImGui::IsItemHovered();
    draw_node_icon("add_folder.png",
                   glm::vec2(second.x - 8.0f, second.y + 14.0f - 8.0f * std::sin(folder_bounce)),
                   glm::vec2(25.0f, 25.0f), hovered, white);
    ImGui::SameLine();
    ImGui::SetCursorScreenPos(ImVec2(second.x, second.y - 5.0f));
    if (folder_bounce > 0.0f)
        folder_bounce -= 0.2f;
}

// A filter's text field; an edit rebuilds its terms and tells the frame that a filter took keys.
void draw_filter_field(ImGuiTextFilter& filter, float indent, float width)
{
    ImGui::Indent(indent);
    ImGui::PushItemWidth(width);
    if (ImGui::InputText("##filter_hierarchy", filter.InputBuf, IM_ARRAYSIZE(filter.InputBuf)))
    {
        filter.Build();
        editor().set_flags(editor_filter_edited);
    }
    ImGui::PopItemWidth();
    ImGui::Unindent(indent);
}

void begin_list()
{
    ImGui::BeginChild("##hierarchy_objects", ImVec2(0.0f, 0.0f), false);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 5.0f));
    ImGui::Spacing();
    ImGui::PopStyleVar();
}
} // namespace

void show_hierarchy_window()
{
    Editor& record = editor();
    if (record.m_selected_archetype != nullptr)
    {
        end_archetype_preview();
        record.m_archetype_preview = nullptr;
        record.m_selected = nullptr;
        record.m_selected_archetype = nullptr;
    }
    row_hovered = false;
    draw_creation_buttons();
    draw_filter_field(hierarchy_filter(), 80.0f, 205.0f);

    begin_list();
    if (Scene* scene = current_scene())
        for (const auto& [id, held] : scene->m_object_manager->objects())
        {
            Object* object = held.get();
            if (object->m_parent == nullptr && passes_hierarchy_filter(object))
                show_hierarchy_row(object, &record.m_selected, 0);
        }
    const bool hovered = list_hovered();
    ImGui::EndChild();

    if (!hovered)
        return;
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left))
        record.m_selected = nullptr;
    // Released over no row: the last pressed row leaves its parent. It stays the drag source.
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Left) && record.m_dragged != nullptr && !row_hovered &&
        record.m_dragged->m_parent != nullptr)
    {
        record_remove_parent(*record.m_dragged);
        record.m_dragged->m_parent->detach_child(record.m_dragged);
    }
}

//-----------------------------------------------------------------------------
// "Archetypes": the preview and its camera
//-----------------------------------------------------------------------------

namespace
{
// The preview's camera: the one of the running preview (whose object is destroyed), else a new
// object with a camera and a free camera movement that becomes the scene's editor camera, the
// scene's own being remembered. A camera whose preview could not be built is reused, so that
// the camera remembered stays the scene's own.
Object* preview_camera(Scene& scene)
{
    Editor& record = editor();
    ObjectManager& manager = *scene.m_object_manager;
    if (record.m_archetype_preview != nullptr)
    {
        record.m_archetype_preview->destroy();
        record.m_archetype_preview = nullptr;
    }
    if (preview_camera_object == nullptr)
    {
        remembered_editor_camera = manager.m_camera_editor;
        remembered_camera_object = remembered_editor_camera ? remembered_editor_camera->m_owner : nullptr;
        preview_camera_object = manager.create_object();
        Camera* camera = preview_camera_object->add_component<Camera>();
        preview_camera_object->add_component<CameraMovementFree>();
        manager.m_camera_editor = camera;
        // The level's documents keep naming the scene's own camera, and leave this one out.
        manager.m_unsaved.insert(preview_camera_object->m_id);
        manager.m_document_camera_editor = remembered_editor_camera;
    }
    preview_camera_object->m_position = glm::vec3(0.0f);
    preview_camera_object->m_rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    preview_camera_object->invalidate_transform();
    return preview_camera_object;
}

// The world-space box around the meshes of object and its subtree; false when none has a mesh
// with a size.
bool mesh_bounds(Object& object, glm::vec3& low, glm::vec3& high)
{
    bool found = false;
    const Model* model = object.get_component<Model>();
    if (model != nullptr && model->m_mesh && glm::length(model->m_mesh->m_half_extents) > 0.0f)
    {
        const glm::mat4 world = object.world_matrix();
        const glm::vec3 centre = model->m_mesh->m_center;
        const glm::vec3 half = model->m_mesh->m_half_extents;
        for (int corner = 0; corner < 8; ++corner)
        {
            const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                                 (corner & 4) ? 1.0f : -1.0f);
            const glm::vec3 point = glm::vec3(world * glm::vec4(centre + sign * half, 1.0f));
            low = found ? glm::min(low, point) : point;
            high = found ? glm::max(high, point) : point;
            found = true;
        }
    }
    for (Object* child : object.m_children)
    {
        glm::vec3 child_low;
        glm::vec3 child_high;
        if (!mesh_bounds(*child, child_low, child_high))
            continue;
        low = found ? glm::min(low, child_low) : child_low;
        high = found ? glm::max(high, child_high) : child_high;
        found = true;
    }
    return found;
}

// Places the preview camera on the preview's axis, looking at it along -z (the identity rotation),
// far enough that the sphere around the preview's meshes fills the camera's height. A preview
// without meshes is taken as a unit sphere around its root.
void aim_preview_camera(Object& camera_object, Object& preview)
{
    glm::vec3 low = preview.get_world_position() - glm::vec3(0.5f);
    glm::vec3 high = preview.get_world_position() + glm::vec3(0.5f);
    mesh_bounds(preview, low, high);
    const glm::vec3 centre = (low + high) * 0.5f;
    const float radius = std::max(glm::length(high - low) * 0.5f, 0.05f);
    const Camera* camera = camera_object.get_component<Camera>();
    const float fov =
        camera != nullptr && camera->m_fov > 1.0f && camera->m_fov < 179.0f ? camera->m_fov : 60.0f;
    const float near_plane = camera != nullptr ? camera->m_near : 0.01f;
    const float distance =
        std::max(radius / std::sin(fov * 0.5f * pi / 180.0f) * 1.1f, radius + near_plane * 2.0f);
    camera_object.m_position = centre + glm::vec3(0.0f, 0.0f, distance);
    camera_object.m_rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    camera_object.invalidate_transform();
}

void show_preview(Archetype* archetype)
{
    Scene* scene = current_scene();
    if (scene == nullptr)
        return;
    Object* camera_object = preview_camera(*scene);
    Object* root = instantiate(*scene->m_object_manager, ResourceHandler<Archetype>(archetype));
    if (root == nullptr)
        return;
    Editor& record = editor();
    record.m_archetype_preview = root;
    scene->m_object_manager->m_unsaved.insert(root->m_id);
    root->m_position = glm::vec3(0.0f, 0.0f, -4.0f);
    root->invalidate_transform();
    // The frame loop plays every frame: an active preview would fall, walk and fight. Held
    // inactive, it stands where it is shown, as it would while the editor edits.
    root->deactivate();
    aim_preview_camera(*camera_object, *root);
    record.m_selected = root;
}

// The file stem of a resource name: after the last '/', before the first '.'.
std::string file_stem(const std::string& name)
{
    const std::size_t slash = name.rfind('/');
    std::string stem = slash == std::string::npos ? name : name.substr(slash + 1);
    return stem.substr(0, stem.find('.'));
}
} // namespace

void end_archetype_preview()
{
    Editor& record = editor();
    // A camera without a preview object (its archetype yielded none) is ended all the same.
    if (record.m_archetype_preview == nullptr && preview_camera_object == nullptr)
        return;
    if (record.m_archetype_preview != nullptr)
        record.m_archetype_preview->destroy();
    record.m_archetype_preview = nullptr;
    Scene* scene = current_scene();
    if (scene != nullptr && preview_camera_object != nullptr)
    {
        // The remembered camera goes back only while its object still holds it.
        const bool camera_alive =
            remembered_camera_object != nullptr && is_registered(scene, remembered_camera_object) &&
            remembered_camera_object->get_component<Camera>() == remembered_editor_camera;
        scene->m_object_manager->m_camera_editor = camera_alive ? remembered_editor_camera : nullptr;
        scene->m_object_manager->m_document_camera_editor = nullptr;
    }
    if (preview_camera_object != nullptr)
        preview_camera_object->destroy();
    preview_camera_object = nullptr;
    remembered_editor_camera = nullptr;
    remembered_camera_object = nullptr;
}

void forget_preview_cameras(const Object* object)
{
    if (preview_camera_object != nullptr && (object == nullptr || preview_camera_object == object))
        preview_camera_object = nullptr;
    if (remembered_camera_object != nullptr && (object == nullptr || remembered_camera_object == object))
    {
        remembered_camera_object = nullptr;
        remembered_editor_camera = nullptr;
    }
}

//-----------------------------------------------------------------------------
// "Archetypes": the tab
//-----------------------------------------------------------------------------

void show_archetype_entry(Archetype* archetype, Archetype** selected)
{
    Editor& record = editor();
    const std::string label = "   " + file_stem(archetype->m_name) + "##" +
                              std::to_string(reinterpret_cast<std::uintptr_t>(archetype));
    if (ImGui::Selectable(label.c_str(), archetype == *selected, 0, ImVec2(0.0f, 20.0f)))
    {
        *selected = archetype;
        show_preview(archetype);
    }
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
        ImGui::IsMouseClicked(ImGuiMouseButton_Left) && record.m_dragged_archetype == nullptr)
        record.m_dragged_archetype = archetype;
    if (archetype == record.m_dragged_archetype)
    {
        const bool over_window = ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow);
        ImGui::GetWindowDrawList()->AddRectFilled(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                                                  over_window ? IM_COL32(255, 255, 0, 50)
                                                              : IM_COL32(0, 255, 0, 50));
    }
}

void show_archetypes_window()
{
    Editor& record = editor();
    if (record.m_archetype_preview != nullptr && record.m_archetype_preview != record.m_selected)
    {
        end_archetype_preview();
        record.m_selected = nullptr;
        record.m_selected_archetype = nullptr;
        if (!record.m_spaces.empty())
            record.m_spaces.front().m_selected_tab = 0;
    }
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() - 3.0f);
    draw_filter_field(archetype_filter(), 15.0f, 270.0f);

    begin_list();
    if (ResourceManager* resources = current_resource_manager())
        for (auto& [name, archetype] : resources->table<Archetype>())
            if (archetype_filter().PassFilter(archetype.m_name.c_str()))
                show_archetype_entry(&archetype, &record.m_selected_archetype);
    const bool hovered = list_hovered();
    ImGui::EndChild();

    if (record.m_dragged_archetype != nullptr && ImGui::IsMouseReleased(ImGuiMouseButton_Left))
    {
        Scene* scene = current_scene();
        if (!ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow) && scene != nullptr)
            instantiate(*scene->m_object_manager, ResourceHandler<Archetype>(record.m_dragged_archetype));
        record.m_dragged_archetype = nullptr;
    }
    if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left) && record.m_archetype_preview != nullptr)
    {
        end_archetype_preview();
        record.m_selected_archetype = nullptr;
    }
}
