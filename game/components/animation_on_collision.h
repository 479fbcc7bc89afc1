// AnimationOnCollision: plays one animation of its object's model when a collider of a chosen
// group touches it. Its object is listed in the scene's m_animated_on_collision while it is
// in the scene.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/utils/types.h"

#include <vector>

class AnimationOnCollision : public Component
{
public:
    // Lists the owner in its scene's m_animated_on_collision (the objects arrows may aim at
    // besides the enemies) until it fires; leave_scene takes it out again.
    void enter_scene() override;
    void leave_scene() override;

    /* [link] */ void on_collision_started(const OnCollisionStarted& event);

    /* [property] */ std::vector<CollisionGroup> m_collisions_to_check; // groups that start it
    /* [property] */ int m_animation_number = 0;                        // index of the model animation played

    bool m_done = false; // played already; later hits are ignored

    COMPONENT
};
SPELL_CLASS(AnimationOnCollision)
