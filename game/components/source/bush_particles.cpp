#include "game/components/bush_particles.h"

#include "engine/base/internal_error.h"
#include "engine/components/camera.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/graphics/particle_preset.h"
#include "engine/physics/collider_mesh.h"
#include "engine/resources/resource_manager.h"
#include "engine/utils/types.h"
#include "game/components/world_rules.h"

namespace
{
// A short-lived burst of green leaves thrown in every direction and falling.
// clang-format off
constexpr ParticlePreset leaf_burst = {
    // texture     count rate life  life variance speed speed variance direction    direction variance colour start            colour end              colour variance size  size end shape   gravity
    "leaf_1.png",  500,  0,   0.2f, 0.8f,         2.0f, 1.5f,          {0.0f, 0.0f}, {360.0f, 180.0f}, {0.49f, 0.64f, 0.26f},  {0.49f, 0.64f, 0.26f},  glm::vec3(0.0f), 0.5f, 0.3f,    100.0f, -10.0f};
// clang-format on
} // namespace

void BushParticles::enter_scene()
{
    apply_particle_preset(leaf_burst, m_emitter_data, nullptr);
    m_emitter_data.m_texture = m_particle_tex;
    if (!m_emitter_data.m_texture)
    {
        if (ResourceManager* resources = current_resource_manager())
            m_emitter_data.m_texture = resources->get<Texture>(leaf_burst.m_texture);
    }
    // The emitter waits at the origin; each touch of a bush moves it there and bursts it.
    m_particle_id = m_owner->m_scene->m_particle_system.create_emitter(glm::vec3(0.0f), m_emitter_data);
}

void BushParticles::leave_scene()
{
    // An emitter that could not be made (no OpenGL context, a full particle system) has nothing
    // to destroy.
    ParticleSystem& particles = m_owner->m_scene->m_particle_system;
    if (particles.m_slot_of.count(m_particle_id) != 0)
        particles.destroy_emitter(m_particle_id);
    m_particle_id = ParticleID();
}

void BushParticles::on_collision_started(const OnCollisionStarted& event)
{
    if (event.m_other_group != static_cast<int>(CollisionGroup::bush) ||
        (event.m_other != nullptr && event.m_other->get_component<Camera>() != nullptr))
        return;
    if (m_particle_id.m_id == -1)
    {
        report_internal_error("m_particle_id", __FILE__, __LINE__);
        return;
    }
    Scene& scene = *m_owner->m_scene;
    ParticleSystem& particles = scene.m_particle_system;
    if (scene_has_level_generator(scene))
    {
        const glm::vec3 leaf = season_color(static_cast<int>(engine_state().m_session_properties.m_style));
        particles.set_colors(m_particle_id, leaf, leaf);
    }
    if (event.m_other_shape != nullptr)
        particles.set_position(m_particle_id, event.m_other_shape->world_position());
    particles.burst(m_particle_id, m_burst_amount);
    if (m_sound)
        m_sound->play(0);
}
