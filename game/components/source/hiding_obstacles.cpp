#include "game/components/hiding_obstacles.h"

#include "engine/base/report.h"
#include "engine/components/collider.h"
#include "engine/components/model.h"
#include "engine/core/scene.h"
#include "engine/graphics/particle_system.h"
#include "engine/platform/window.h"
#include "engine/resources/mesh.h"

void ThornLogic::enter_scene()
{
    m_collider = m_owner->get_component<Collider>();
    m_model = m_owner->get_component<Model>();
    if (Collider_Mesh* shape = hitbox())
        m_base_offset = shape->m_offset;
    else
        report_warning("ThornLogic on \"" + m_owner->m_name +
                       "\" has no Collider shape; its hitbox does not move");
    if (m_model == nullptr)
        report_warning("ThornLogic on \"" + m_owner->m_name + "\" has no Model; its thorns are not animated");
}

Collider_Mesh* ThornLogic::hitbox()
{
    if (m_collider == nullptr)
    {
        m_collider = m_owner->get_component<Collider>();
        if (m_collider == nullptr || m_collider->m_colliders.empty())
            return nullptr;
        m_base_offset = m_collider->m_colliders.front().m_offset;
    }
    return m_collider->m_colliders.empty() ? nullptr : &m_collider->m_colliders.front();
}

void ThornLogic::end_slide(Collider_Mesh& shape)
{
    // The slide ends exactly one unit away, not at the last offset an animation frame reached,
    // so the hitbox does not drift from the thorns over many cycles.
    if (m_sliding)
        shape.m_offset = m_base_offset + glm::vec3(0.0f, m_hidden ? -1.0f : 1.0f, 0.0f);
    m_base_offset = shape.m_offset;
    m_sliding = false;
}

void ThornLogic::start_phase(unsigned int animation)
{
    // An animation cut short by the next one still counts as done: the next one starts from its
    // own first pose, which is where the interrupted slide would have ended.
    if (Collider_Mesh* shape = hitbox(); shape != nullptr && m_sliding)
        end_slide(*shape);
    if (m_model != nullptr)
    {
        m_model->play_animation(animation, true);
        if (animation < m_model->m_animations.size())
            m_model->m_animations[animation].m_paused = false;
    }
    m_hidden = !m_hidden;
    m_timer = 0.0f;
    m_sliding = true;
}

void ThornLogic::on_logic_update(const LogicUpdate&)
{
    m_timer += delta_time;
    if (!m_started)
    {
        if (m_timer < m_offset_time)
            return;
        m_timer = 0.0f;
        m_started = true;
    }
    if (m_model == nullptr) // a Model added after the thorns entered the scene
        m_model = m_owner->get_component<Model>();

    if (Collider_Mesh* shape = hitbox())
    {
        // t and L in frames of the selected animation; without one the slide ends at once.
        float time = 0.0f;
        float length = 0.0f;
        if (m_model != nullptr && m_model->selected_animation_valid())
        {
            time = m_model->m_animations[m_model->m_selected_animation].m_time;
            length = static_cast<float>(
                m_model->m_mesh->m_animations[m_model->m_selected_animation].m_frame_count - 2);
        }
        if (length > 0.0f && time < length)
            shape->m_offset =
                m_base_offset + glm::vec3(0.0f, (m_hidden ? -1.0f : 1.0f) * time / length, 0.0f);
        else
            end_slide(*shape);
    }

    // In turn, so thorns with no time out (or in) retract (or come out) again in the same frame.
    if (m_hidden && m_timer >= m_hide_time)
        start_phase(1);
    if (!m_hidden && m_timer >= m_visible_time)
        start_phase(0);
}

void PoppingWall::pop()
{
    // The dust: an emitter of m_data at the owner's world position that stops emitting at once
    // and is destroyed a second later.
    if (m_owner->m_scene != nullptr)
    {
        ParticleSystem& particles = m_owner->m_scene->m_particle_system;
        m_effect_id = particles.create_emitter(m_owner->get_world_position(), m_data);
        // A full particle system has reported already and made no emitter to release.
        if (particles.m_slot_of.count(m_effect_id) != 0)
            particles.release_after(m_effect_id, 1.0f);
    }
    m_update_particles = true;
    m_timer = 0.0f;
}

void PoppingWall::on_logic_update(const LogicUpdate&)
{
    if (!m_update_particles)
        return;
    m_timer += delta_time;
    if (m_timer <= 0.25f)
        return;
    set_shapes_ghost(m_owner, m_ghost);
    if (Model* model = m_owner->get_component<Model>())
        model->m_visible = m_visible;
    m_update_particles = false;
    m_ghost = !m_ghost;
    m_visible = !m_visible;
}
