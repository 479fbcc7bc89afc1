#include "game/components/player.h"

#include "engine/core/scene.h"

void Player::enter_scene()
{
    m_owner->m_scene->m_player = this;
}

void Player::leave_scene()
{
    Scene* scene = m_owner->m_scene;
    if (scene->m_player != nullptr && scene->m_player->m_owner == m_owner)
        scene->m_player = nullptr;
}

void Player::on_hazard(const OnCollisionStarted&)
{
    // With collision data: hurts the player by the hazard group it touched, with m_hurt_sound.
}

void Player::on_knockback_collision(const OnCollisionStarted&)
{
    // With collision data: ends a long knockback when the player hits a solid body.
}

void Player::state_frozen(float)
{
    // With movement: walks with (0, 0), so the player stops and takes no input.
}
