#include "game/components/animation_on_collision.h"

#include "engine/components/model.h"
#include "engine/core/scene.h"
#include "game/gameplay/scene_registries.h"

#include <algorithm>

void AnimationOnCollision::enter_scene()
{
    m_owner->m_scene->m_animated_on_collision.push_back(m_owner);
}

void AnimationOnCollision::leave_scene()
{
    // After firing the owner is normally listed no more and this finds nothing; an object that
    // entered the scene twice is listed twice, and its second entry must not outlive it.
    remove_first(m_owner->m_scene->m_animated_on_collision, m_owner);
}

void AnimationOnCollision::on_collision_started(const OnCollisionStarted& event)
{
    if (m_done || std::find(m_collisions_to_check.begin(), m_collisions_to_check.end(),
                            static_cast<CollisionGroup>(event.m_other_group)) == m_collisions_to_check.end())
        return;
    remove_first(m_owner->m_scene->m_animated_on_collision, m_owner);
    // Played once from where it stands; an object without a model only stops being a target.
    if (Model* model = m_owner->get_component<Model>())
        model->play_animation(static_cast<unsigned int>(m_animation_number), false);
    m_done = true;
}
