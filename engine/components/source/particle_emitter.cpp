/*
 * Keeps an emitter in the particle system of the owner's scene while the component is in that
 * scene. Entering creates the emitter and stores its id, which the later moves and the removal use
 * to find it.
 */
#include "engine/components/particle_emitter.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/graphics/particle_system.h"
#include "engine/resources/resource_manager.h"

ParticleSystem* ParticleEmitter::particle_system() const
{
    if (m_owner == nullptr || m_owner->m_scene == nullptr)
        return nullptr;
    return &m_owner->m_scene->m_particle_system;
}

glm::vec3 ParticleEmitter::emitter_position() const
{
    // The offset is added along the world axes: an owner at (1, 0, 0) with offset (0, 2, 0) emits
    // at (1, 2, 0) however it is rotated. Needs a non-null m_owner.
    return m_owner->get_world_position() + m_offset;
}

void ParticleEmitter::enter_scene()
{
    // Runs before create_emitter, which is handed m_emitter; a texture already set is kept.
    if (!m_emitter.m_texture)
    {
        if (ResourceManager* manager = current_resource_manager())
            m_emitter.m_texture = manager->get<Texture>("white.png");
    }
    with_particle_system(particle_system(), [&](ParticleSystem& system)
                         { m_emitter_id = system.create_emitter(emitter_position(), m_emitter); });
}

void ParticleEmitter::leave_scene()
{
    with_particle_system(particle_system(),
                         [&](ParticleSystem& system)
                         {
                             // A life_time of 2 with a variance of 0.5 gives a delay of 2.5.
                             if (m_smooth_death)
                                 system.release_after(m_emitter_id,
                                                      m_emitter.m_emitter.life_time +
                                                          m_emitter.m_emitter.life_time_variance);
                             else
                                 system.destroy_emitter(m_emitter_id);
                         });
}

void ParticleEmitter::move_emitter()
{
    with_particle_system(particle_system(), [&](ParticleSystem& system)
                         { system.set_position(m_emitter_id, emitter_position()); });
}

void ParticleEmitter::follow_owner(const LogicUpdate&)
{
    if (!m_static)
        move_emitter();
}

void ParticleEmitter::follow_owner_in_editor(const LogicUpdateEditor&)
{
    move_emitter();
}
