/*
 * Turns directions and reaches an object's scene services on behalf of gameplay code such as the
 * bow and the drops. Stick input passes through the viewing camera's yaw to become a world
 * direction, and that yaw comes from the camera's world Z axis. Emitter calls first look up the
 * scene's particle system and check that it still holds the id, so a missing scene or stale id
 * turns them into no-ops.
 */
#include "game/gameplay/ability_support.h"

#include "engine/components/camera.h"
#include "engine/components/model.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/play_mode.h"
#include "engine/core/scene.h"
#include "engine/graphics/particle_system.h"
#include "engine/graphics/particles.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/geometric.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cmath>

// A null model or an index past the list counts as not finished, so code that waits for the end
// must test those cases itself, as Bow::after_shot does.
bool model_animation_finished(const Model* model, unsigned int index)
{
    return model != nullptr && index < model->m_animations.size() && model->m_animations[index].m_finished;
}

void play_effect_sound(const ResourceHandler<Sound>& sound)
{
    if (sound)
        sound->play(0);
}

glm::vec3 viewing_forward(const Scene& scene)
{
    const ObjectManager& objects = *scene.m_object_manager;
    const Camera* camera = in_play_mode() ? objects.m_camera_play : objects.m_camera_editor;
    if (camera == nullptr || camera->m_owner == nullptr)
        return {0.0f, 0.0f, 1.0f};
    return camera->m_owner->get_world_z_axis();
}

// Angles follow atan2(x, z): a quarter turn takes (0, 0, 1) to (1, 0, 0). The height is kept.
glm::vec3 turned_about_y(const glm::vec3& v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {v.x * c + v.z * s, v.y, v.z * c - v.x * s};
}

glm::vec3 turned_by_camera_yaw(const Scene& scene, const glm::vec3& v)
{
    const glm::vec3 forward = viewing_forward(scene);
    return turned_about_y(v, std::atan2(forward.x, forward.z));
}

// The stick must not be (0, 0), which has no direction to normalise. Stick (0, 1) becomes (0, 0,
// -1) before the yaw, so it points against the camera's Z axis.
glm::vec3 stick_direction(const Scene& scene, const glm::vec2& stick)
{
    return turned_by_camera_yaw(scene, glm::normalize(glm::vec3(stick.x, 0.0f, -stick.y)));
}

void turn_forward_onto(Object& object, const glm::vec3& direction)
{
    object.rotate(glm::rotation(object.get_world_z_axis(), direction));
}

Scene* scene_of(const Object* object)
{
    return object != nullptr ? object->m_scene : nullptr;
}

PushPool& pushes_of(Object& object)
{
    return object.m_scene->m_push_pool;
}

PushPool* pushes_of(const Object* object)
{
    Scene* scene = scene_of(object);
    return scene != nullptr ? &scene->m_push_pool : nullptr;
}

ParticleSystem* particles_of(const Object& object)
{
    if (object.m_scene == nullptr || object.m_scene->m_particle_system.m_capacity == 0)
        return nullptr;
    return &object.m_scene->m_particle_system;
}

ParticleID create_emitter_for(const Object& object, const glm::vec3& position,
                              const ParticleEmitterData& data)
{
    ParticleSystem* system = particles_of(object);
    return system != nullptr ? system->create_emitter(position, data) : ParticleID{};
}

ParticleSystem* system_holding(const Object& object, ParticleID id)
{
    ParticleSystem* system = particles_of(object);
    if (system == nullptr || id.m_id == -1 || system->m_slot_of.count(id) == 0)
        return nullptr;
    return system;
}

void burst_emitter_at(const Object& object, ParticleID id, const glm::vec3& position, unsigned int count)
{
    if (ParticleSystem* system = system_holding(object, id))
    {
        system->set_position(id, position);
        system->burst(id, count);
    }
}

// The wait is the longest life a particle can have: 1.0 s with a variance of 0.5 s gives 1.5 s.
// The caller's id is reset even when no system holds it.
void release_emitter(const Object& object, ParticleID& id, const ParticleEmitterData& data)
{
    if (ParticleSystem* system = system_holding(object, id))
        system->release_after(id, data.m_emitter.life_time + data.m_emitter.life_time_variance);
    id = ParticleID{};
}
