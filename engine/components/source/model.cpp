#include "engine/components/model.h"

#include "engine/components/camera.h"
#include "engine/core/object_manager.h"
#include "engine/core/play_mode.h"
#include "engine/core/scene.h"
#include "engine/editor/editor.h"
#include "engine/editor/member_editors.h"
#include "engine/editor/tab_bar.h"
#include "engine/editor/widgets.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/shader.h"
#include "engine/graphics/uniforms.h"
#include "engine/platform/window.h"
#include "engine/resources/resource_manager.h"

#include <GL/glew.h>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace
{
constexpr std::array<ShaderId, 3> model_shader_ids = {ShaderId::model, ShaderId::model_shadow,
                                                      ShaderId::model_picking};

// Removes item from list by moving the list's last element into its place.
template <class T>
void remove_by_swap(std::vector<T*>& list, T* item)
{
    const auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end())
        return;
    *found = list.back();
    list.pop_back();
}

ResourceHandler<Mesh> default_mesh()
{
    ResourceManager* manager = current_resource_manager();
    return manager ? manager->get<Mesh>("cube.obj") : ResourceHandler<Mesh>();
}

// The slot of shader_ids whose program a draw kind uses.
int shader_slot(ModelDrawKind kind)
{
    switch (kind)
    {
    case ModelDrawKind::shadow:
        return 1;
    case ModelDrawKind::flat:
        return 2;
    default:
        return 0;
    }
}

} // namespace

void Model::initialize()
{
    m_mesh = default_mesh();
}

void Model::enter_scene()
{
    m_owner->m_scene->add_model(this);
    ModelFlagWord::set_flags(model_entered);
    if (!m_mesh)
        m_mesh = default_mesh();
    sync_animations();
}

void Model::leave_scene()
{
    remove_by_swap(m_owner->m_scene->m_models, this);
}

void Model::on_logic_update_always(const LogicUpdateAlways&)
{
    advance_animation();
    face_camera();
}

void Model::face_camera()
{
    if (!m_billboard || m_owner->m_scene == nullptr)
        return;
    const ObjectManager& manager = *m_owner->m_scene->m_object_manager;
    const Camera* camera = in_play_mode() ? manager.m_camera_play : manager.m_camera_editor;
    if (camera == nullptr)
        return;
    m_owner->look_at(camera->m_owner->get_world_position(), glm::vec3(0.0f, 1.0f, 0.0f));
}

void Model::sync_animations()
{
    if (!m_mesh)
        m_mesh = default_mesh();
    m_animations.clear();
    if (m_mesh)
        m_animations.resize(m_mesh->m_animations.size());
}

void Model::reset_materials()
{
    m_materials.clear();
    if (m_mesh)
        m_materials = m_mesh->m_materials;
}

void Model::draw()
{
    draw_with(ModelDrawKind::textured, glm::vec4(1.0f));
}

void Model::draw_flat(const glm::vec4& color)
{
    draw_with(ModelDrawKind::flat, color);
}

void Model::draw_tinted(const glm::vec4& color)
{
    draw_with(ModelDrawKind::tinted, color);
}

void Model::draw_shadow()
{
    draw_with(ModelDrawKind::shadow, glm::vec4(1.0f));
}

const std::array<ShaderId, 3>& Model::shader_ids() const
{
    return model_shader_ids;
}

void Model::draw_with(ModelDrawKind kind, const glm::vec4& color)
{
    if (!m_visible)
        return;
    const Graphics* graphics = current_graphics();
    if (graphics == nullptr)
        return;
    uint32_t& program = m_programs[static_cast<int>(kind)];
    if (program == 0)
        program = graphics->m_shaders[static_cast<int>(model_shader_ids[shader_slot(kind)])];
    if (kind == ModelDrawKind::textured)
    {
        if (!m_mesh)
            m_mesh = default_mesh();
        if (m_mesh && m_materials.size() != m_mesh->m_materials.size())
            m_materials.resize(m_mesh->m_materials.size());
    }
    if (!m_mesh)
        return;
    const Mesh& mesh = *m_mesh;
    std::array<glm::mat4, max_bones> palette;
    palette.fill(glm::mat4(1.0f));
    if (!mesh.m_nodes.empty())
        draw_node(static_cast<int>(mesh.m_nodes.size()) - 1, m_owner->world_matrix(), kind, color, palette);
    if (mesh.m_bone_count != 0)
    {
        glBindBuffer(GL_UNIFORM_BUFFER, graphics->m_bone_buffer);
        glBufferData(GL_UNIFORM_BUFFER, sizeof(palette), palette.data(), GL_DYNAMIC_DRAW);
        glBindBufferBase(GL_UNIFORM_BUFFER, 0, graphics->m_bone_buffer);
    }
    for (const MeshPart& part : mesh.m_parts)
    {
        if (part.m_skinned)
            draw_part(part, glm::mat4(1.0f), true, kind, color);
    }
}

void Model::draw_node(int node, const glm::mat4& parent, ModelDrawKind kind, const glm::vec4& color,
                      std::array<glm::mat4, max_bones>& palette)
{
    const Mesh& mesh = *m_mesh;
    const MeshNode& record = mesh.m_nodes[static_cast<size_t>(node)];
    const glm::mat4 local = m_animate ? animated_node_transform(node) : record.m_transform;
    const glm::mat4 global = parent * local;
    for (const int bone : record.m_bone_indices)
    {
        // The buffer holds 96 matrices; a bone beyond them (or without an offset) keeps identity.
        if (bone >= 0 && bone < max_bones && static_cast<size_t>(bone) < mesh.m_bone_offsets.size())
            palette[static_cast<size_t>(bone)] = global * mesh.m_bone_offsets[static_cast<size_t>(bone)];
    }
    for (const unsigned int index : record.m_mesh_indices)
    {
        if (index < mesh.m_parts.size() && !mesh.m_parts[index].m_skinned)
            draw_part(mesh.m_parts[index], global, false, kind, color);
    }
    for (const int child : record.m_child_indices)
    {
        if (child >= 0 && static_cast<size_t>(child) < mesh.m_nodes.size())
            draw_node(child, global, kind, color, palette);
    }
}

void Model::draw_part(const MeshPart& part, const glm::mat4& world, bool skinned, ModelDrawKind kind,
                      const glm::vec4& color)
{
    if (m_materials.size() != m_mesh->m_materials.size())
        m_materials.resize(m_mesh->m_materials.size());
    const GLuint program = m_programs[static_cast<int>(kind)];
    select_subroutines(program, GL_VERTEX_SHADER, {skinned ? "animation" : "no_animation"});
    set_mat4(program, "world", world);
    Material* material =
        part.m_material_index < m_materials.size() ? &m_materials[part.m_material_index] : nullptr;
    switch (kind)
    {
    case ModelDrawKind::textured:
    case ModelDrawKind::tinted:
    {
        const bool textured = kind == ModelDrawKind::textured;
        select_subroutines(program, GL_FRAGMENT_SHADER,
                           {textured ? "diffuse_texture" : "no_diffuse_texture", "no_specular_texture",
                            "no_normal_texture"});
        const glm::vec3 diffuse =
            textured ? (material ? glm::vec3(material->m_diffuse_color) : glm::vec3(1.0f)) : glm::vec3(color);
        set_vec3(program, "material.diffuse_color", diffuse);
        set_float(program, "material.shininess", material ? material->m_shininess : 256.0f);
        set_float(program, "material.specular_intensity", material ? material->m_specular_intensity : 0.1f);
        if (textured)
        {
            if (material && !material->m_diffuse)
            {
                if (ResourceManager* manager = current_resource_manager())
                    material->m_diffuse = manager->get<Texture>("error.png");
            }
            set_int(program, "material.diffuse_texture", 0);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D,
                          material && material->m_diffuse ? material->m_diffuse->m_texture_id : 0);
        }
        break;
    }
    case ModelDrawKind::flat:
        set_vec3(program, "color", glm::vec3(color));
        break;
    case ModelDrawKind::shadow:
        break;
    }
    glBindVertexArray(part.m_vertex_array);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(part.m_index_count), GL_UNSIGNED_INT, nullptr);
}

// ---- Skeletal animation playback ----------------------------------------------------------------

namespace
{
// The last frame a playback reaches: key F - 1 of a channel is never shown, so the time stays
// below F - 2 when looping and stops there when not. Animations of fewer than two frames have
// no span and are held at frame 0.
float last_frame(const MeshAnimation& animation)
{
    return std::max(static_cast<float>(animation.m_frame_count - 2), 0.0f);
}
} // namespace

void Model::play_animation(unsigned int index, bool restart)
{
    m_selected_animation = index;
    m_animate = true;
    if (index >= m_animations.size())
        return;
    Animation& entry = m_animations[index];
    entry.m_loop = false;
    entry.m_finished = false;
    if (!restart)
        return;
    if (entry.m_animation_speed >= 0.0f || !m_mesh || index >= m_mesh->m_animations.size())
        entry.m_time = 0.0f;
    else
        entry.m_time = last_frame(m_mesh->m_animations[index]);
}

void Model::loop_animation(unsigned int index, bool restart)
{
    m_selected_animation = index;
    m_animate = true;
    if (index >= m_animations.size())
        return;
    Animation& entry = m_animations[index];
    entry.m_paused = false;
    entry.m_loop = true;
    entry.m_finished = false;
    if (restart)
        entry.m_time = 0.0f;
}

bool Model::selected_animation_valid() const
{
    return m_selected_animation < m_animations.size() && m_mesh &&
           m_selected_animation < m_mesh->m_animations.size();
}

void Model::advance_animation()
{
    if (!m_animate || !selected_animation_valid())
        return;
    Animation& entry = m_animations[m_selected_animation];
    const float last = last_frame(m_mesh->m_animations[m_selected_animation]);
    if (!entry.m_paused)
        entry.m_time += delta_time * entry.m_animation_speed;
    if (last <= 0.0f)
    {
        // Nothing to play through: the one pose stays, and a one-shot is over at once.
        entry.m_time = 0.0f;
        entry.m_finished = !entry.m_loop;
        return;
    }
    if (entry.m_loop)
    {
        if (entry.m_time < 0.0f)
            entry.m_time = last - std::fabs(entry.m_time);
        entry.m_time = std::fmod(entry.m_time, last);
    }
    else if (entry.m_animation_speed < 0.0f && entry.m_time < 0.0f)
    {
        entry.m_time = 0.0f;
        entry.m_finished = true;
    }
    else if (entry.m_time > last)
    {
        entry.m_time = last;
        entry.m_finished = true;
    }
}

glm::mat4 Model::animated_node_transform(int node) const
{
    glm::mat4 transform = m_mesh->m_nodes[static_cast<size_t>(node)].m_transform;
    if (!selected_animation_valid())
        return transform;
    const float time = m_animations[m_selected_animation].m_time;
    for (const MeshChannel& channel : m_mesh->m_animations[m_selected_animation].m_channels)
    {
        if (channel.m_node_index != node)
            continue;
        if (channel.m_keys.empty())
            break;
        const int span = static_cast<int>(channel.m_keys.size()) - 1;
        const int whole = static_cast<int>(time);
        // A single key is a fixed pose; a time written below 0 still picks keys inside the channel.
        const int i0 = span == 0 ? 0 : ((whole % span) + span) % span;
        const int i1 = span == 0 ? 0 : (i0 + 1) % span;
        const float f = time - static_cast<float>(whole);
        const MeshKey& k0 = channel.m_keys[static_cast<size_t>(i0)];
        const MeshKey& k1 = channel.m_keys[static_cast<size_t>(i1)];
        const glm::vec3 position = k0.m_position + (k1.m_position - k0.m_position) * f;
        const glm::vec3 scale = k0.m_scale + (k1.m_scale - k0.m_scale) * f;
        const glm::quat rotation = glm::slerp(k0.m_rotation, k1.m_rotation, f);
        transform = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) *
                    glm::scale(glm::mat4(1.0f), scale);
    }
    return transform;
}

// ---- The model inspector ------------------------------------------------------------------------

namespace
{
constexpr glm::vec4 model_tab_color(115.0f / 255.0f, 113.0f / 255.0f, 95.0f / 255.0f, 1.0f);
constexpr glm::vec4 row_tab_color(95.0f / 255.0f, 105.0f / 255.0f, 115.0f / 255.0f, 1.0f);
constexpr float slot_size = 180.0f;
constexpr float slot_step = 200.0f;

// The three bars, shared by every model.
EditorTabBar& model_bar()
{
    static EditorTabBar bar{54.0f, 0};
    return bar;
}
EditorTabBar& material_bar()
{
    static EditorTabBar bar{54.0f, 0};
    return bar;
}
EditorTabBar& animation_bar()
{
    static EditorTabBar bar{54.0f, 0};
    return bar;
}

// Between black and white, once round in about six seconds.
float pulsing_shade()
{
    using namespace std::chrono;
    const auto since_start = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return std::sin(static_cast<float>(since_start) / 1000.0f);
}

struct TextureSlot
{
    const char* name;
    ResourceHandler<Texture>& texture;
    ImVec2 offset;
    const char* popup;
};

void show_texture_slot(const TextureSlot& slot, const ImVec2& origin, const ImVec4& label_color)
{
    const ImVec2 at(origin.x + slot.offset.x, origin.y + slot.offset.y);
    ImGui::SetCursorPos(at);
    const ImVec2 top_left = ImGui::GetCursorScreenPos();
    // An empty slot shows no image (texture 0), only its name.
    const ImTextureID image = reinterpret_cast<ImTextureID>(
        static_cast<std::uintptr_t>(slot.texture ? slot.texture->m_texture_id : 0));
    ImGui::PushID(slot.name);
    if (ImGui::ImageButton(image, ImVec2(slot_size, slot_size), ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f), -1,
                           ImVec4(0.0f, 0.0f, 0.0f, 0.0f), ImVec4(1.0f, 1.0f, 1.0f, 0.8f)))
        ImGui::OpenPopup(slot.popup);
    ImGui::PopID();
    const float text_width = ImGui::CalcTextSize(slot.name).x;
    ImGui::GetWindowDrawList()->AddText(
        ImVec2(top_left.x + (slot_size - text_width) / 2.0f, top_left.y + 70.0f),
        ImGui::GetColorU32(label_color), slot.name);
}

bool show_material_editor(unsigned int row, Material& material)
{
    // The tabs of every part share one window: the slots and popups of each part are kept apart.
    ImGui::PushID(static_cast<int>(row));
    const float shade = pulsing_shade();
    const ImVec4 label_color(shade, shade, shade, 1.0f);
    ImFont* font = editor().m_font_regular ? editor().m_font_regular : ImGui::GetFont();
    const float scale = font->Scale;
    font->Scale = scale * 1.3f;
    ImGui::PushFont(font);
    const ImVec2 origin = ImGui::GetCursorPos();
    const TextureSlot slots[] = {
        {"diffuse", material.m_diffuse, ImVec2(0.0f, 0.0f), "diffuse_popup"},
        {"specular", material.m_specular, ImVec2(slot_step, 0.0f), "specular_popup"},
        {"normal", material.m_normal, ImVec2(0.0f, slot_step), "normal_popup"},
    };
    for (const TextureSlot& slot : slots)
        show_texture_slot(slot, origin, label_color);
    ImGui::SetCursorPos(ImVec2(origin.x, origin.y + 390.0f));
    ImGui::PopFont();
    font->Scale = scale;

    const std::string suffix = "##" + std::to_string(row);
    const float indent = label_indent;
    const float width = label_width;
    label_indent = 5.0f;
    label_width = 100.0f;
    show_value(material.m_diffuse_color, ("diffuse" + suffix).c_str());
    show_value(material.m_specular_intensity, ("specular" + suffix).c_str());
    show_value(material.m_shininess, ("shininess" + suffix).c_str());
    label_indent = indent;
    label_width = width;

    for (const TextureSlot& slot : slots)
    {
        if (ImGui::BeginPopup(slot.popup))
        {
            show_resource_picker(slot.texture, (slot.name + suffix).c_str());
            ImGui::EndPopup();
        }
    }
    ImGui::PopID();
    return false;
}

bool show_part_materials(Model& model)
{
    std::vector<EditorTab> tabs;
    const Mesh& mesh = *model.m_mesh;
    if (model.m_materials.size() != mesh.m_materials.size())
        model.m_materials.resize(mesh.m_materials.size());
    for (unsigned int i = 0; i < mesh.m_parts.size(); ++i)
    {
        const unsigned int index = mesh.m_parts[i].m_material_index;
        if (index >= model.m_materials.size())
            continue;
        Material& material = model.m_materials[index];
        tabs.emplace_back(
            mesh.m_parts[i].m_name, [i, &material] { return show_material_editor(i, material); },
            row_tab_color);
    }
    return material_bar().draw(tabs, "Material Child Region");
}

bool show_mesh_animations(Model& model)
{
    std::vector<EditorTab> tabs;
    const Mesh& mesh = *model.m_mesh;
    for (unsigned int i = 0; i < mesh.m_animations.size(); ++i)
    {
        const MeshAnimation& animation = mesh.m_animations[i];
        tabs.emplace_back(
            animation.m_name, [i, &animation, &model] { return show_animation_player(i, animation, model); },
            row_tab_color);
    }
    return animation_bar().draw(tabs, "Animations Child Region");
}
} // namespace

bool Model::show_m_mesh()
{
    const bool changed = show_resource_picker(m_mesh, "mesh");
    if (changed)
    {
        sync_animations();
        reset_materials();
    }
    if (!m_mesh)
        return changed;
    std::vector<EditorTab> tabs;
    tabs.emplace_back(
        "Meshes", [this] { return show_part_materials(*this); }, model_tab_color);
    if (!m_animations.empty())
        tabs.emplace_back(
            "Animations", [this] { return show_mesh_animations(*this); }, model_tab_color);
    model_bar().draw(tabs, "Model Child Region");
    return changed;
}

bool show_animation_player(unsigned int row, const MeshAnimation& animation, Model& model)
{
    // The selected entry's time, stop, pause, resume and speed; without one they have nothing
    // to act on.
    Animation* selected = model.m_selected_animation < model.m_animations.size()
                              ? &model.m_animations[model.m_selected_animation]
                              : nullptr;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8.0f, 4.0f));
    char time[32];
    std::snprintf(time, sizeof(time), "%f", selected ? selected->m_time : 0.0f);
    ImGui::TextUnformatted(
        ("Frame: " + std::string(time) + " / " + std::to_string(animation.m_frame_count)).c_str());
    const std::string suffix = std::to_string(row);
    if (ImGui::Button(("Play##" + suffix).c_str()))
        model.play_animation(row, true);
    ImGui::SameLine(0.0f, -1.0f);
    if (ImGui::Button(("Loop##" + suffix).c_str()))
        model.loop_animation(row, true);
    // Play and Loop may have changed the selection.
    selected = model.m_selected_animation < model.m_animations.size()
                   ? &model.m_animations[model.m_selected_animation]
                   : nullptr;
    ImGui::SameLine(0.0f, -1.0f);
    if (ImGui::Button(("Stop##" + suffix).c_str()))
    {
        if (selected)
            selected->m_time = 0.0f;
        model.m_animate = false;
    }
    ImGui::SameLine(0.0f, -1.0f);
    if (ImGui::Button(("Pause##" + suffix).c_str()) && selected)
        selected->m_paused = true;
    ImGui::SameLine(0.0f, -1.0f);
    if (ImGui::Button(("Resume##" + suffix).c_str()) && selected)
        selected->m_paused = false;
    if (selected)
        ImGui::SliderFloat("##animation velocity", &selected->m_animation_speed, -100.0f, 100.0f, "%.3f",
                           ImGuiSliderFlags_None);
    ImGui::PopStyleVar();
    return false;
}
