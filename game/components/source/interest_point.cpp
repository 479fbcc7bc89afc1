#include "game/components/interest_point.h"

void InterestPoint::on_collision_started(const OnCollisionStarted&)
{
    // With collision data: joins the interest points of the touching object's CameraLogic.
}

void InterestPoint::on_collision_ended(const OnCollisionEnded&)
{
    // With collision data: leaves the interest points of the touching object's CameraLogic.
}
