#include "game/components/bush_particles.h"

#include "engine/components/camera.h"
#include "engine/resources/resource_manager.h"
#include "engine/utils/types.h"

void BushParticles::enter_scene()
{
    // A short-lived burst of green leaves thrown in every direction and falling.
    m_emitter_data.m_max_particle_amount = 500;
    EmitterParams& params = m_emitter_data.m_emitter;
    params.emit_rate = 0;
    params.life_time = 0.2f;
    params.life_time_variance = 0.8f;
    params.speed = 2.0f;
    params.speed_variance = 1.5f;
    params.dir = glm::vec2(0.0f, 0.0f);
    params.dir_variance = glm::vec2(360.0f, 180.0f);
    params.color_start = glm::vec3(0.49f, 0.64f, 0.26f);
    params.color_end = params.color_start;
    params.color_variance = glm::vec3(0.0f);
    params.size_start = 0.5f;
    params.size_end = 0.3f;
    params.size_variance = 0.0f;
    params.rot_start = 0.0f;
    params.rot_end = 0.0f;
    params.rot_variance = 0.0f;
    params.m_shape_size = 100.0f;
    params.m_gravity = -10.0f;
    m_emitter_data.m_texture = m_particle_tex;
    if (!m_emitter_data.m_texture)
    {
        if (ResourceManager* resources = current_resource_manager())
            m_emitter_data.m_texture = resources->get<Texture>("leaf_1.png");
    }
    // The emitter of m_emitter_data is created at the origin in the scene's particle system,
    // its id kept in m_particle_id, once scenes own a particle system (it comes with the
    // renderer's particle passes).
}

void BushParticles::leave_scene()
{
    // The emitter is destroyed here in the scene's particle system, as created above.
    m_particle_id = ParticleID();
}

void BushParticles::on_collision_started(const OnCollisionStarted& event)
{
    if (event.m_other_group != static_cast<int>(CollisionGroup::bush) ||
        (event.m_other != nullptr && event.m_other->get_component<Camera>() != nullptr))
        return;
    // With the scene's particle system the emitter takes the season's colour in a generated level
    // (season_color), moves to the bush shape's world position and bursts m_burst_amount leaves.
    if (m_sound)
        m_sound->play(0);
}
