#include "game/components/respawn_on_fall.h"

#include "engine/base/report.h"
#include "engine/components/level_generator.h"
#include "engine/components/particle_emitter.h"
#include "engine/components/rigidbody.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/level_data/biome_data.h"
#include "engine/platform/window.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource_manager.h"
#include "engine/utils/types.h"
#include "game/components/falling_tile.h"
#include "game/components/player.h"
#include "game/components/world_rules.h"
#include "game/core/game.h"
#include "game/core/ui_support.h"

#include <cmath>

namespace
{
// Leaves the splash object where the player fell and bursts 100 particles on its emitter.
void splash_at(Scene& scene, const ResourceHandler<Archetype>& splash, const glm::vec3& position)
{
    Object* object = instantiate_at(*scene.m_object_manager, splash, position);
    if (object == nullptr)
        return; // reported by instantiate
    const ParticleEmitter* emitter = object->get_component<ParticleEmitter>();
    if (emitter == nullptr)
    {
        report_warning(
            "RespawnOnFall: \"splash particles.arch\" has no ParticleEmitter; the fall has no splash");
        return;
    }
    scene.m_particle_system.burst(emitter->m_emitter_id, 100);
}

// Whether a player put on cell (x, y) of the tile map of the owner's LevelGenerator stands there:
// the cell's tile has ground and is neither a wall nor a door's block ("LevelChange": its frame's
// posts and its trigger stand there), and no falling tile of the level over the cell has been
// set off (a falling tile that is down or on its way leaves its cell's tile as it was).
bool cell_stands(const Object& owner, int x, int y)
{
    const TileData* tile = tile_at_cell(owner, x, y);
    if (tile == nullptr || !tile->m_ground || tile->is_wall() || tile->m_name == "LevelChange")
        return false;
    const LevelGenerator* generator = owner.get_component<LevelGenerator>();
    const float half_w = static_cast<float>(generator->map_width()) / 2.0f;
    const float half_h = static_cast<float>(generator->map_height()) / 2.0f;
    for (Object* child : owner.m_children)
        if (const Falling_Tile* falling = child->get_component<Falling_Tile>();
            falling != nullptr && falling->m_active)
        {
            const glm::vec3 p = child->get_world_position();
            if (std::lround(p.x + half_w) == x && std::lround(p.z + half_h) == y)
                return false;
        }
    return true;
}
} // namespace

const TileData* tile_at_cell(const Object& owner, int x, int y)
{
    const LevelGenerator* generator = owner.get_component<LevelGenerator>();
    if (generator == nullptr)
        return nullptr;
    const std::vector<std::uint8_t> pixel = generator->m_texture.get_pixel(x, y);
    if (pixel.empty())
        return nullptr;
    return find_tile_by_color(engine_state().m_level_generation, pixel);
}

const TileData* tile_under_player(const Object& owner)
{
    Object* hero = player_object_of(owner.m_scene);
    const LevelGenerator* generator = owner.get_component<LevelGenerator>();
    if (hero == nullptr || generator == nullptr)
        return nullptr;
    const glm::vec3 p = hero->get_world_position();
    const int x = static_cast<int>(static_cast<float>(generator->map_width()) * 0.5f + std::round(p.x));
    const int y =
        static_cast<int>(static_cast<float>(generator->map_height()) * 0.5f + std::round(p.z + 0.5f));
    return tile_at_cell(owner, x, y);
}

void RespawnOnFall::on_logic_update(const LogicUpdate&)
{
    // Does nothing; the respawn runs in on_logic_update_respawn.
}

void RespawnOnFall::on_logic_update_respawn(const LogicUpdate&)
{
    Object* hero = player_object_of(m_owner->m_scene);
    if (hero == nullptr)
        return;
    if (!m_falling && hero->get_world_position().y < -2.0f)
    {
        fall();
        return;
    }
    if (m_falling)
    {
        m_fall_timer += delta_time;
        if (m_fall_timer > m_respawn_delay)
        {
            hero->m_position =
                glm::vec3(static_cast<float>(m_respawn_x), 0.0f, static_cast<float>(m_respawn_z));
            hero->invalidate_transform();
            m_falling = false;
            m_fall_timer = 0.0f;
            // The fall costs one hit point; the player lets go of its vine and gets its control
            // back.
            Player& player = *m_owner->m_scene->m_player;
            player.m_life.take_damage(1);
            player.m_vine.release();
            release_player(player);
        }
        return;
    }

    const TileData* tile = tile_under_player(*m_owner);
    if (tile == nullptr)
        return;
    const std::string& name = tile->m_name;
    game_record().m_over_hole = name == "Hole";
    if (m_crossed_hole && name == "Ground")
    {
        if (m_ground_frames < m_ground_frame_limit)
            ++m_ground_frames;
        else
        {
            m_crossed_hole = false;
            m_ground_frames = 0;
        }
        return;
    }
    if (name == "Hole")
    {
        m_crossed_hole = true;
        return;
    }
    if (name == "Wall" || name == "Wall2" || name == "Falling Tile" || name == "Thorns")
        return;
    const glm::vec3 p = hero->get_world_position();
    const auto x = static_cast<std::int32_t>(std::round(p.x));
    const auto z = static_cast<std::int32_t>(std::round(p.z + 0.5f));
    // Only ground the player stands on again: a cell without ground or with a falling tile that
    // has been set off would drop the player at once.
    const LevelGenerator& generator = *m_owner->get_component<LevelGenerator>();
    if (!cell_stands(*m_owner, static_cast<int>(static_cast<float>(generator.map_width()) * 0.5f + x),
                     static_cast<int>(static_cast<float>(generator.map_height()) * 0.5f + z)))
        return;
    m_respawn_x = x;
    m_respawn_y = 0;
    m_respawn_z = z;
}

void RespawnOnFall::on_collision_started(const OnCollisionStarted& event)
{
    if (m_falling || event.m_own_group != static_cast<int>(CollisionGroup::player_fall) ||
        !is_player_contact(event.m_other_group))
        return;
    Object* hero = player_object_of(m_owner->m_scene);
    if (hero == nullptr)
        return;
    if (Rigidbody* body = hero->get_component<Rigidbody>())
    {
        body->m_velocity = glm::vec3(0.0f);
        body->m_forces = glm::vec3(0.0f);
    }
    const LevelGenerator* generator = m_owner->get_component<LevelGenerator>();
    if (generator == nullptr)
        return;

    // Moves the respawn point one cell further from where the player fell, along x and then z,
    // when the player stands on that cell (it has ground, it is no wall and no falling tile over
    // it has been set off); a cell without a tile ends here without a fall.
    const int half_w = generator->map_width() / 2;
    const int half_h = generator->map_height() / 2;
    const glm::vec3 p = hero->get_world_position();
    const auto px = static_cast<std::int32_t>(std::round(p.x));
    const auto pz = static_cast<std::int32_t>(std::round(p.z));
    if (m_respawn_x != px)
    {
        const int step = m_respawn_x < px ? -1 : 1;
        const int x = m_respawn_x + half_w + step;
        const int y = half_h + m_respawn_z;
        if (tile_at_cell(*m_owner, x, y) == nullptr)
            return;
        if (cell_stands(*m_owner, x, y))
            m_respawn_x += step;
    }
    if (m_respawn_z != pz)
    {
        const int step = m_respawn_z < pz ? -1 : 1;
        const int x = half_w + m_respawn_x;
        const int y = m_respawn_z + half_h + step;
        if (tile_at_cell(*m_owner, x, y) == nullptr)
            return;
        if (cell_stands(*m_owner, x, y))
            m_respawn_z += step;
    }
    fall();
}

void RespawnOnFall::fall()
{
    m_falling = true;
    Object* hero = player_object_of(m_owner->m_scene);
    ResourceManager* resources = current_resource_manager();
    const ResourceHandler<Archetype> splash = resources != nullptr
                                                  ? resources->get<Archetype>("splash particles.arch")
                                                  : ResourceHandler<Archetype>();
    if (!splash)
        report_warning("RespawnOnFall: \"splash particles.arch\" is missing; the fall has no splash");
    else if (hero != nullptr)
        splash_at(*m_owner->m_scene, splash, hero->get_world_position());
    if (m_sound)
        m_sound->play(0);
    if (Player* player = m_owner->m_scene->m_player)
        freeze_player(*player);
}
