// Model: draws a mesh at its owner's world transform with its own materials, and can turn its
// owner towards the active camera every frame. It is the one renderable component: its base
// list names Renderable before Component, which is how the component generator lists it in
// ALL_RENDERABLES. While its object is in a scene the model is in the scene's model list, which
// the renderer's passes walk.
#pragma once

#include "engine/base/flags.h"
#include "engine/core/component_marker.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/renderable.h"
#include "engine/resources/material.h"
#include "engine/resources/mesh.h"
#include "engine/resources/resource.h"

#include <array>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <vector>

// Bit 0: set when the model enters a scene.
enum ModelFlags : int
{
    model_entered = 1
};

// How many bone matrices the skinning buffer holds (bone indices 0 to 95).
inline constexpr int max_bones = skinning_palette_size;

// Which of the four draws runs; indexes Model's program copies.
enum class ModelDrawKind
{
    textured,
    tinted,
    flat,
    shadow
};

class Model : public Renderable, public Component, public Flags<ModelFlags, int>
{
public:
    using ModelFlagWord = Flags<ModelFlags, int>;

    // A newly added model takes the mesh "cube.obj".
    void initialize() override;
    // Joins the scene's model list (Scene::add_model), sets ModelFlags bit 0, takes "cube.obj"
    // when it has no mesh and rebuilds its animation list.
    void enter_scene() override;
    // Leaves the scene's model list: the list's last element moves into its place.
    void leave_scene() override;

    // Every frame in every editor mode: advances the selected animation, then turns a billboard
    // towards the active camera.
    /* [link] */ void on_logic_update_always(const LogicUpdateAlways& event);
    // When m_billboard is set: the owner looks at the active camera's owner, up (0, 1, 0).
    void face_camera();
    // m_animations becomes one default Animation per animation of the mesh ("cube.obj" first when
    // the mesh is empty).
    void sync_animations();
    // m_materials becomes a copy of the mesh's materials.
    void reset_materials();

    // The draws. Nothing at all while m_visible is false; draw takes "cube.obj" for an empty
    // mesh, the others draw nothing then. The caller has made the program of shader_ids current
    // and set "projection_view" (or "light_matrix"); the model sets "world", the subroutines, the
    // material uniforms and the bone buffer.
    void draw() override;
    void draw_flat(const glm::vec4& color) override;
    void draw_tinted(const glm::vec4& color) override;
    void draw_shadow() override;
    // {model, model_shadow, model_picking}.
    const std::array<ShaderId, 3>& shader_ids() const override;

    // ---- Skeletal animation playback (times in frames, speeds in frames per second) ------

    // Selects animation index and plays it once; m_paused keeps its value. restart: from frame 0,
    // or from the last shown frame (frame count - 2) when the speed is negative.
    void play_animation(unsigned int index, bool restart);
    // Selects animation index and loops it, un-paused; restart: from frame 0.
    void loop_animation(unsigned int index, bool restart);
    // Whether m_selected_animation names an entry and an animation of the mesh.
    bool selected_animation_valid() const;
    // The per-frame step while m_animate: the selected entry's time advances by the scaled time
    // step times its speed (unless paused), then wraps (looping) or stops at 0 or at frame
    // count - 2, setting m_finished.
    void advance_animation();
    // The local transform of node from the two keys around the selected entry's time (the last
    // channel of the node wins); the node's own transform when no channel animates it or the
    // selection is not valid.
    glm::mat4 animated_node_transform(int node) const;

    // The inspector's hook for m_mesh: the mesh picker (a new mesh rebuilds the animations and
    // the materials), then the "Meshes" tab (one material editor per part) and, when the mesh
    // has animations, the "Animations" tab (one player per animation). True when the picker
    // changed the mesh.
    bool show_m_mesh();

    /* [property] [custom] */ ResourceHandler<Mesh> m_mesh;
    /* [property] */ bool m_visible = true;
    // Turned towards the active camera every frame.
    /* [property] */ bool m_billboard = false;
    /* [hold] */ std::vector<Material> m_materials;
    /* [hold] */ std::vector<Animation> m_animations;
    /* [hold] */ unsigned int m_selected_animation = 0;
    /* [hold] */ bool m_animate = false;

private:
    void draw_with(ModelDrawKind kind, const glm::vec4& color);
    void draw_node(int node, const glm::mat4& parent, ModelDrawKind kind, const glm::vec4& color,
                   std::array<glm::mat4, max_bones>& palette);
    void draw_part(const MeshPart& part, const glm::mat4& world, bool skinned, ModelDrawKind kind,
                   const glm::vec4& color);

    // The renderer's program of each draw kind, taken on the kind's first draw.
    std::uint32_t m_programs[4] = {};

    COMPONENT
};
SPELL_CLASS(Model)

struct MeshAnimation;

// One row of the model inspector's animation tab: the selected entry's frame against this row's
// frame count, "Play", "Loop", "Stop", "Pause" and "Resume" (each label followed by row), and the
// speed slider. Play and Loop select this row; the rest act on the selected entry. Reports no
// change.
bool show_animation_player(unsigned int row, const MeshAnimation& animation, Model& model);
