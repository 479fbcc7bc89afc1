#include "game/components/vendor.h"

#include "engine/base/report.h"
#include "engine/components/rigidbody.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/platform/window.h"
#include "engine/resources/resource_manager.h"
#include "engine/utils/types.h"
#include "game/components/player.h"
#include "game/components/world_rules.h"
#include "game/core/game.h"

#include <glm/geometric.hpp>

#include <cmath>

void Vendor::enter_scene()
{
    m_base_height = m_owner->get_world_position().y;
}

void Vendor::on_collision_started(const OnCollisionStarted& event)
{
    offer(event);
}

void Vendor::on_collision_persisted(const OnCollisionPersisted& event)
{
    offer(event);
}

void Vendor::offer(const OnCollision& event)
{
    // The box shows in every frame of contact, so it stays exactly while the player is there.
    if (!is_player_contact(event.m_other_group))
        return;
    if (!m_has_potion)
    {
        render_queue.push_back(m_no_more_potions);
        return;
    }
    render_queue.push_back(m_selling_box);
    // While the potion is on offer "a" buys it: the player's next logic update casts no vine with
    // it (this runs in the physics step, after that update has read this frame's press).
    if (Player* player = m_owner->m_scene->m_player)
        player->m_a_taken_by_contact = true;
    try_to_sell();
}

void Vendor::try_to_sell()
{
    Game& game = game_record();
    if (!pad_state(ControllerButton::a, PressType::triggered) || game.m_tokens < potion_price)
        return;
    ResourceManager* resources = current_resource_manager();
    const ResourceHandler<Archetype> potion =
        resources != nullptr ? resources->get<Archetype>("potion.arch") : ResourceHandler<Archetype>();
    if (!potion)
    {
        // Nothing is sold, and nothing paid, without the potion to hand over.
        report_warning("potion.arch not loaded: the vendor cannot sell");
        return;
    }
    const glm::vec3 position = m_owner->get_world_position();
    Object* bottle = instantiate_at(*m_owner->m_scene->m_object_manager, potion, position);
    if (bottle == nullptr)
        return;
    game.m_tokens -= potion_price;
    bottle->m_position = position + glm::vec3(0.0f, 1.0f, 0.0f);
    bottle->invalidate_transform();
    // Thrown from the vendor towards the player, the vertical part included.
    glm::vec3 direction(0.0f);
    const Player* player = m_owner->m_scene->m_player;
    if (player != nullptr && player->m_owner != nullptr)
    {
        const glm::vec3 away = position - player->m_owner->get_world_position();
        if (glm::length(away) > 0.0f)
            direction = glm::normalize(away);
    }
    if (Rigidbody* body = bottle->get_component<Rigidbody>())
        body->m_velocity = direction * -25.0f;
    m_has_potion = false;
}

void Vendor::on_logic_update(const LogicUpdate&)
{
    const float y = m_owner->get_world_position().y;
    // Sold out, the vendor ends its hops on the ground.
    if (!m_has_potion && std::abs(m_base_height - y) <= 0.1f)
        return;
    if (m_hop_phase > m_time_between_jumps)
    {
        const float s = std::sin(m_hop_phase);
        if (s > 0.0f)
        {
            m_owner->m_position.y = m_base_height + s;
            m_owner->invalidate_transform();
        }
    }
    m_hop_phase += delta_time * 8.0f;
}
