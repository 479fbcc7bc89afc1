#include "game/components/animation_on_collision.h"

#include "engine/core/scene.h"
#include "game/gameplay/scene_registries.h"

void AnimationOnCollision::enter_scene()
{
    m_owner->m_scene->m_animated_on_collision.push_back(m_owner);
}

void AnimationOnCollision::leave_scene()
{
    remove_first(m_owner->m_scene->m_animated_on_collision, m_owner);
}

void AnimationOnCollision::on_collision_started(const OnCollisionStarted&)
{
    // With collision data and model animation: plays m_animation_number once when the other
    // collider's group is in m_collisions_to_check.
}
