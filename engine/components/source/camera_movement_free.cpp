#include "engine/components/camera_movement_free.h"

void CameraMovementFree::initialize()
{
    m_fast_speed = 30.0f;
    m_speed = 8.0f;
}
