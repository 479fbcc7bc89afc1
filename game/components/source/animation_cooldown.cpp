#include "game/components/animation_cooldown.h"

void AnimationCooldown::on_logic_update(const LogicUpdate&)
{
    // With model animation playback: replays the animation once it has ended and m_cooldown has passed.
}
