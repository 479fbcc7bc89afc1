// Model: draws a mesh with its materials and plays its animations. It is the
// one renderable component: its base list names Renderable before Component, which is how the
// component generator lists it in ALL_RENDERABLES. While its object is in a scene the model is in
// the scene's model list. Drawing and animation playback come with the renderer.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/renderable.h"
#include "engine/resources/material.h"
#include "engine/resources/mesh.h"
#include "engine/resources/resource.h"

#include <vector>

class Model : public Renderable, public Component
{
public:
    // Joins the scene's model list (Scene::add_model), taking the mesh "cube.obj" when it has
    // none.
    void enter_scene() override;
    // Leaves the scene's model list: the list's last element moves into its place.
    void leave_scene() override;

    // Advances the selected animation, in every editor mode (with the renderer).
    /* [link] */ void on_logic_update_always(const LogicUpdateAlways& event) {}

    // The mesh picker with the "Meshes" and "Animations" trees; it comes with the
    // renderer's meshes and animations, until then it draws nothing and reports no change.
    bool show_m_mesh() { return false; }

    /* [property] [custom] */ ResourceHandler<Mesh> m_mesh;
    /* [property] */ bool m_visible = true;
    // Turned towards the active camera every frame.
    /* [property] */ bool m_billboard = false;
    /* [hold] */ std::vector<Material> m_materials;
    /* [hold] */ std::vector<Animation> m_animations;
    /* [hold] */ unsigned int m_selected_animation = 0;
    /* [hold] */ bool m_animate = false;

    COMPONENT
};
SPELL_CLASS(Model)
