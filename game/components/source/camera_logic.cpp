#include "game/components/camera_logic.h"

void CameraLogic::on_logic_update(const LogicUpdate&)
{
    // With the camera: keeps it at m_distance, m_height and m_rotation from the player, looking at it.
}
