#include "game/components/drop.h"

#include "engine/components/rigidbody.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/platform/window.h"
#include "game/components/player.h"
#include "game/components/world_rules.h"
#include "game/core/game.h"
#include "game/gameplay/ability_support.h"

#include <algorithm>

void Drop::enter_scene()
{
    m_rigidbody = m_owner->get_component<Rigidbody>();
    m_player_object = player_object_of(m_owner->m_scene);
}

void Drop::leave_scene()
{
    if (!m_push.empty())
        m_push = pushes_of(*m_owner).remove_push(m_push);
}

void Drop::on_collision_started(const OnCollisionStarted& event)
{
    if (!is_player_contact(event.m_other_group))
        return;
    Game& game = game_record();
    switch (m_dropType)
    {
    case DropType::playerAmmo:
        game.m_ammo = std::min(game.m_max_ammo, game.m_ammo + m_dropped_ammo);
        break;
    case DropType::potion:
        ++game.m_potions;
        break;
    case DropType::health:
        if (Player* player = m_owner->m_scene->m_player)
        {
            Life& life = player->m_life;
            if (m_heals == 0)
                life.m_hp = game.m_max_life;
            life.m_hp = std::min(life.m_hp + static_cast<int>(m_heals), game.m_max_life);
        }
        break;
    case DropType::collectible:
        break;
    case DropType::vine:
        game.m_vine_enabled = true;
        break;
    case DropType::thorn:
        game.unlock_thorn();
        break;
    }
    play_effect_sound(m_sound);
    if (m_particles)
        instantiate_at(*m_owner->m_scene->m_object_manager, m_particles, m_owner->get_world_position());
    m_owner->destroy();
}

void Drop::on_logic_update(const LogicUpdate&)
{
    if (!m_magnetism_active || !m_can_attract)
        return;
    // Looked up every frame rather than only when missing, so a player object that left the
    // scene is never followed.
    m_player_object = player_object_of(m_owner->m_scene);
    // With no player in the scene there is nothing to fly to: the pick-up lies where it is.
    if (m_player_object == nullptr)
        return;
    m_target = m_player_object->get_world_position() + glm::vec3(0.0f, m_dist_y, 0.0f);
    if (m_timer < m_max_time)
        m_timer += delta_time;
    // The timer stops at m_max_time, so reaching it counts: a wait of 0, or a step that lands on
    // it exactly, must not leave the pick-up waiting for ever.
    if (!(m_timer >= m_max_time))
        return;
    const glm::vec3 to_target = m_target - m_owner->get_world_position();
    if (!m_attracted)
    {
        if (glm::length(to_target) < m_dist_drop)
        {
            m_push = pushes_of(*m_owner).add_push(m_owner, to_target, m_acc_drop, m_peak_drop, m_vel_drop);
            m_attracted = true;
        }
        return;
    }
    pushes_of(*m_owner).set_direction(m_push.m_index, to_target);
}
