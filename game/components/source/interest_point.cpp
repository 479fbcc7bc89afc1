/*
 * Keeps this point in a CameraLogic's m_interest_points while the object holding that component is
 * in contact with it. The start of a collision inserts it, and the end of one, or leaving the
 * scene, takes it out.
 */
#include "game/components/interest_point.h"

#include "engine/components/camera.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "game/components/camera_logic.h"

void InterestPoint::on_collision_started(const OnCollisionStarted& event)
{
    if (event.m_other == nullptr)
        return;
    if (CameraLogic* camera = event.m_other->get_component<CameraLogic>())
        camera->m_interest_points.insert(this);
}

void InterestPoint::on_collision_ended(const OnCollisionEnded& event)
{
    if (event.m_other == nullptr)
        return;
    if (CameraLogic* camera = event.m_other->get_component<CameraLogic>())
        camera->m_interest_points.erase(this);
}

void InterestPoint::leave_scene()
{
    // No event names the camera here, so it is reached through the play camera.
    const Camera* play = m_owner->m_scene->m_object_manager->m_camera_play;
    if (play == nullptr || play->m_owner == nullptr)
        return;
    if (CameraLogic* camera = play->m_owner->get_component<CameraLogic>())
        camera->m_interest_points.erase(this);
}
