/*
 * Draws a mesh with its materials and plays its skeletal animations. The draw calls all end in
 * draw_with, which picks a shader program, walks the node tree to draw unskinned parts and fill
 * the bone matrices, uploads those and then draws the skinned parts. The logic update advances the
 * selected animation's time, which drawing samples for each node. Playback states are matched to
 * the mesh's animations by index, so sync_animations has to run after a change of mesh.
 */
#include "engine/components/model.h"

#include "engine/components/camera.h"
#include "engine/core/object_manager.h"
#include "engine/core/play_mode.h"
#include "engine/core/scene.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/shader.h"
#include "engine/graphics/skeletal_playback.h"
#include "engine/graphics/uniforms.h"
#include "engine/platform/window.h"
#include "engine/resources/resource_manager.h"

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace
{
// shader_slot returns positions in this array, so the order has to stay the same in both places.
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
    // The last element now sits in the freed place; this avoids shifting but does not keep the
    // list's order.
    list.pop_back();
}

ResourceHandler<Mesh> default_mesh()
{
    // Without a resource manager the handler stays empty, which is why callers test m_mesh again
    // after asking for the default.
    ResourceManager* manager = current_resource_manager();
    return manager ? manager->get<Mesh>("cube.obj") : ResourceHandler<Mesh>();
}

// The slot of shader_ids whose program a draw kind uses.
int shader_slot(ModelDrawKind kind)
{
    // Textured and tinted draws both take slot 0 and differ only in the subroutines and uniforms
    // that draw_part sets.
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
    // The scene keeps plain pointers to its models, so this one has to be taken out before it
    // goes.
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
    // Clearing before resizing resets every playback state; resizing alone would keep the old
    // times for the indices that remain.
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
    // The program is looked up on the first draw of each kind and then kept; 0 can mark an empty
    // entry because OpenGL gives no program that name.
    if (program == 0)
        program = graphics->m_shaders[static_cast<int>(model_shader_ids[shader_slot(kind)])];
    if (kind == ModelDrawKind::textured)
    {
        if (!m_mesh)
            m_mesh = default_mesh();
        // Resizing keeps the materials already set and only adds or removes entries at the end.
        if (m_mesh && m_materials.size() != m_mesh->m_materials.size())
            m_materials.resize(m_mesh->m_materials.size());
    }
    if (!m_mesh)
        return;
    const Mesh& mesh = *m_mesh;
    std::array<glm::mat4, max_bones> palette;
    // Bones that no node fills keep the identity, so the shader never reads an undefined matrix.
    palette.fill(glm::mat4(1.0f));
    // The root is the last node of the list, so the walk starts at size - 1 with the owner's world
    // matrix as parent.
    if (!mesh.m_nodes.empty())
        draw_node(static_cast<int>(mesh.m_nodes.size()) - 1, m_owner->world_matrix(), kind, color, palette);
    // The upload has to come after the walk, which fills the matrices, and before the skinned
    // parts, which read them.
    if (mesh.m_bone_count != 0)
    {
        glBindBuffer(GL_UNIFORM_BUFFER, graphics->m_bone_buffer);
        // The whole array is sent whatever the mesh's bone count: 96 matrices of 64 bytes make
        // 6144 bytes.
        glBufferData(GL_UNIFORM_BUFFER, sizeof(palette), palette.data(), GL_DYNAMIC_DRAW);
        glBindBufferBase(GL_UNIFORM_BUFFER, 0, graphics->m_bone_buffer);
    }
    for (const MeshPart& part : mesh.m_parts)
    {
        // The bone matrices already contain the owner's world matrix from the walk, so these parts
        // get the identity; the world matrix here would be applied twice.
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
    // The parent stands on the left, so offsets add up down the tree: a node moved by 1 under a
    // parent moved by 2 ends at 3.
    const glm::mat4 global = parent * local;
    for (const int bone : record.m_bone_indices)
    {
        // The buffer holds 96 matrices; a bone beyond them (or without an offset) keeps identity.
        if (bone >= 0 && bone < max_bones && static_cast<size_t>(bone) < mesh.m_bone_offsets.size())
            palette[static_cast<size_t>(bone)] = global * mesh.m_bone_offsets[static_cast<size_t>(bone)];
    }
    for (const unsigned int index : record.m_mesh_indices)
    {
        // Skinned parts are left for draw_with, because their bones may belong to nodes the walk
        // has not reached yet.
        if (index < mesh.m_parts.size() && !mesh.m_parts[index].m_skinned)
            draw_part(mesh.m_parts[index], global, false, kind, color);
    }
    for (const int child : record.m_child_indices)
    {
        // Children out of range are skipped. The links have to form a tree, as the recursion ends
        // only at nodes without further children.
        if (child >= 0 && static_cast<size_t>(child) < mesh.m_nodes.size())
            draw_node(child, global, kind, color, palette);
    }
}

void Model::draw_part(const MeshPart& part, const glm::mat4& world, bool skinned, ModelDrawKind kind,
                      const glm::vec4& color)
{
    // Only textured draws size the materials in draw_with, so the other kinds rely on this check.
    if (m_materials.size() != m_mesh->m_materials.size())
        m_materials.resize(m_mesh->m_materials.size());
    const GLuint program = m_programs[static_cast<int>(kind)];
    // OpenGL forgets subroutine choices when the current program changes, so they are made again
    // for each part.
    select_subroutines(program, GL_VERTEX_SHADER, {skinned ? "animation" : "no_animation"});
    set_mat4(program, "world", world);
    // A material index past the list gives null, and the part then falls back to white, shininess
    // 256 and specular intensity 0.1.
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
        // A tint replaces the material's colour instead of multiplying it, and its alpha is
        // dropped.
        const glm::vec3 diffuse =
            textured ? (material ? glm::vec3(material->m_diffuse_color) : glm::vec3(1.0f)) : glm::vec3(color);
        set_vec3(program, "material.diffuse_color", diffuse);
        set_float(program, "material.shininess", material ? material->m_shininess : 256.0f);
        set_float(program, "material.specular_intensity", material ? material->m_specular_intensity : 0.1f);
        if (textured)
        {
            // The replacement texture is stored in the material itself, so later draws find it
            // there.
            if (material && !material->m_diffuse)
            {
                if (ResourceManager* manager = current_resource_manager())
                    material->m_diffuse = manager->get<Texture>("error.png");
            }
            // The sampler takes the number of the texture unit and not the texture's id: 0 goes
            // with GL_TEXTURE0.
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
    // The count is in indices, so 12 triangles need 36; the null pointer means offset 0 in the
    // index buffer bound to the vertex array.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(part.m_index_count), GL_UNSIGNED_INT, nullptr);
}

// ---- Skeletal animation playback (engine/graphics/skeletal_playback.h) ------------------------

namespace
{
// Animation index of the model's mesh, or null when the mesh has no animation of that index.
const MeshAnimation* mesh_animation(const Model& model, unsigned int index)
{
    return model.m_mesh && index < model.m_mesh->m_animations.size() ? &model.m_mesh->m_animations[index]
                                                                     : nullptr;
}
} // namespace

void Model::play_animation(unsigned int index, bool restart)
{
    // The selection is stored even when no playback state has this index; selected_animation_valid
    // then fails and the nodes keep their rest transforms.
    m_selected_animation = index;
    m_animate = true;
    if (index >= m_animations.size())
        return;
    start_once(m_animations[index], mesh_animation(*this, index), restart);
}

void Model::loop_animation(unsigned int index, bool restart)
{
    m_selected_animation = index;
    m_animate = true;
    if (index >= m_animations.size())
        return;
    start_looping(m_animations[index], restart);
}

bool Model::selected_animation_valid() const
{
    // Both lists are checked because their sizes can differ until sync_animations runs: index 2
    // fits three playback states but not a new mesh with one animation.
    return m_selected_animation < m_animations.size() && m_mesh &&
           m_selected_animation < m_mesh->m_animations.size();
}

void Model::advance_animation()
{
    if (!m_animate || !selected_animation_valid())
        return;
    advance_playback(m_animations[m_selected_animation], m_mesh->m_animations[m_selected_animation],
                     delta_time);
}

glm::mat4 Model::animated_node_transform(int node) const
{
    const glm::mat4& rest = m_mesh->m_nodes[static_cast<size_t>(node)].m_transform;
    if (!selected_animation_valid())
        return rest;
    // The time comes from the playback state and drawing does not advance it, so shadow and
    // textured draws between two updates show the same pose.
    return sample_node_transform(m_mesh->m_animations[m_selected_animation], node,
                                 m_animations[m_selected_animation].m_time, rest);
}
