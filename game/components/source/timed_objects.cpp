#include "game/components/timed_objects.h"

void TimedDestoyer::on_logic_update(const LogicUpdate&)
{
    // With gameplay: destroys the object after m_time seconds.
}

void CollisionDestroyer::on_collision_started(const OnCollisionStarted&)
{
    // With collision data: destroys the object when it touches a collider of one of m_groups.
}

void TimedEnlarging::on_logic_update(const LogicUpdate&)
{
    // With gameplay: scales the object towards m_final_size over m_time.
}
