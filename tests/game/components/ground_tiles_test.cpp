// What the ground under the player does: the respawn point and the fall, mud and ice, and the
// slow-down pick-up. The level is a 6 x 6 tile map whose cell (x, y) lies at (x - 3, y - 3).

#include "game/components/falling_tile.h"
#include "game/components/player.h"
#include "game/components/respawn_on_fall.h"
#include "game/components/slow_down_player.h"
#include "game/components/special_tiles_effects.h"
#include "game/core/game.h"

#include "engine/components/level_generator.h"
#include "engine/components/rigidbody.h"
#include "engine/core/engine.h"
#include "engine/platform/window.h"

#include "support/report_capture.h"
#include "world_fixtures.h"

#include <string>
#include <vector>

namespace
{
// One tile of the test level's palette. The map's pixels are matched to tiles by colour, and here
// only the red byte differs.
struct TileKind
{
    const char* name;
    std::uint8_t red;
    bool ground;
};
// The red values must stay distinct, since paint() writes nothing else to tell one tile from
// another.
const std::vector<TileKind> tile_kinds = {
    {"Ground", 0, true},
    {"Hole", 40, false},
    {"Thorns", 80, true},
    {"Mud", 120, true},
    {"Ice", 160, true},
    {"Wall", 200, false},
    // A wall and a falling tile whose cells count as ground, as a level's data may have them.
    {"Wall2", 220, true},
    {"Falling Tile", 240, true},
};

// Swaps the engine's shared tile list for tile_kinds and builds a level object, its map and a
// player directly, with no level file. Tests paint cells, place the player and call the
// component's update or collision handler themselves, so they decide how many frames pass.
class GroundTilesTest : public WorldTest
{
protected:
    // The shared list is copied before the body clears it; the destructor writes the copy back so
    // that later tests see the original tiles.
    GroundTilesTest() : m_saved_tiles(engine_state().m_level_generation.m_tiles)
    {
        std::vector<TileData>& tiles = engine_state().m_level_generation.m_tiles;
        tiles.clear();
        for (const TileKind& kind : tile_kinds)
        {
            TileData tile;
            tile.m_name = kind.name;
            tile.m_color = {kind.red, 0, 0};
            tile.m_ground = kind.ground;
            tiles.push_back(tile);
        }
        m_level = add_object("level");
        m_generator = m_level->add_component<LevelGenerator>();
        RawTextureHandler& map = m_generator->m_texture;
        map.m_map_width = map.m_map_height = 6;
        // Three bytes a pixel; zero is the red of "Ground".
        map.m_pixels.assign(6 * 6 * 3, 0); // all ground
        m_player = add_player();
        // Known starting values, against which the mud and ice test measures its changes.
        m_player->m_movement.m_max_speed = 8.0f;
        m_player->m_movement.m_dec = 20.0f;
    }
    ~GroundTilesTest() override { engine_state().m_level_generation.m_tiles = m_saved_tiles; }

    void paint(int x, int y, const char* name)
    {
        // Only the red byte is set, as green and blue stay 0: cell (2, 1) is at (1 * 6 + 2) * 3 =
        // 24. A name that is not in tile_kinds leaves the map as it was.
        for (const TileKind& kind : tile_kinds)
            if (std::string(kind.name) == name)
                m_generator->m_texture.m_pixels[(y * 6 + x) * 3] = kind.red;
    }
    // Puts the player over cell (x, y).
    void stand_on(int x, int y) { m_player->m_owner->m_position = glm::vec3(x - 3.0f, 0.0f, y - 3.5f); }
    // A falling tile of the level over cell (x, y), set off (dropping, down or rising) or still.
    Falling_Tile* add_falling_tile(int x, int y, bool set_off)
    {
        Object* tile = add_object("falling tile");
        tile->m_position = glm::vec3(x - 3.0f, 0.0f, y - 3.0f);
        // The tile becomes a child of the level object, which is also the owner of the
        // RespawnOnFall components under test.
        m_level->attach_child(tile);
        Falling_Tile* falling = tile->add_component<Falling_Tile>();
        // The state is written directly, so no collision or waiting frames are needed to bring the
        // tile down.
        falling->m_active = set_off;
        falling->m_state = set_off ? 2 : 0;
        return falling;
    }
    glm::ivec2 respawn_point(const RespawnOnFall& respawn) const
    {
        return {respawn.m_respawn_x, respawn.m_respawn_z};
    }

    Object* m_level = nullptr;
    LevelGenerator* m_generator = nullptr;
    Player* m_player = nullptr;

private:
    // The engine's tile list as it was before this fixture.
    std::vector<TileData> m_saved_tiles;
};

TEST_F(GroundTilesTest, TheRespawnPointFollowsSafeGroundOnly)
{
    auto* respawn = m_level->add_component<RespawnOnFall>();
    paint(2, 1, "Thorns");
    paint(3, 1, "Hole");
    paint(2, 2, "Wall");
    // Ground with a falling tile over it that is down.
    add_falling_tile(1, 2, true);
    stand_on(1, 1);
    respawn->on_logic_update_respawn({});
    // Cell (1, 1) lies at (1 - 3, 1 - 3), which is the point stored.
    EXPECT_EQ(respawn_point(*respawn), glm::ivec2(-2, -2));
    // Thorns, a wall, and ground whose falling tile is down: the first and last have a ground tile
    // in the map, yet none of the three may move the point.
    for (const glm::ivec2 cell : {glm::ivec2(2, 1), glm::ivec2(2, 2), glm::ivec2(1, 2)})
    {
        stand_on(cell.x, cell.y);
        respawn->on_logic_update_respawn({});
        EXPECT_EQ(respawn_point(*respawn), glm::ivec2(-2, -2));
    }
    // After a hole the point waits until the player has stood on ground for 11 frames.
    stand_on(3, 1);
    // Being over the hole sets a flag in the shared game record, which holds the point back.
    respawn->on_logic_update_respawn({});
    EXPECT_TRUE(game_record().m_over_hole);
    stand_on(4, 1);
    for (int frame = 0; frame < 11; ++frame)
        respawn->on_logic_update_respawn({});
    EXPECT_FALSE(game_record().m_over_hole);
    EXPECT_EQ(respawn_point(*respawn), glm::ivec2(-2, -2));
    // The eleven updates cleared the flag but left the point alone; the twelfth stores cell (4, 1)
    // as (1, -2).
    respawn->on_logic_update_respawn({});
    EXPECT_EQ(respawn_point(*respawn), glm::ivec2(1, -2));
}

TEST_F(GroundTilesTest, FallingBelowTheLevelPutsThePlayerBackASecondLater)
{
    ReportCapture reports;
    auto* respawn = m_level->add_component<RespawnOnFall>();
    stand_on(1, 4);
    // Stores cell (1, 4) as the point (-2, 1), to which the fall must lead back.
    respawn->on_logic_update_respawn({});
    m_player->m_owner->m_position = glm::vec3(0.5f, -2.5f, 0.0f);
    respawn->on_logic_update_respawn({});
    EXPECT_TRUE(respawn->m_falling);
    // A missing splash archetype only costs a warning; the fall itself goes on.
    EXPECT_EQ(reports.texts(),
              std::vector<std::string>{
                  "warning: RespawnOnFall: \"splash particles.arch\" is missing; the fall has no splash"});
    // Two updates make exactly 1.0 s and the player is still falling; the third, at 1.5 s, puts
    // the player back at height 0.
    delta_time = 0.5f;
    respawn->on_logic_update_respawn({});
    respawn->on_logic_update_respawn({});
    EXPECT_TRUE(respawn->m_falling);
    respawn->on_logic_update_respawn({});
    EXPECT_FALSE(respawn->m_falling);
    EXPECT_EQ(m_player->m_owner->m_position, glm::vec3(-2.0f, 0.0f, 1.0f));
}

// The point starts at cell (1, 1) and the player falls one cell to its right, so the point should
// move left to cell (0, 1), from x -2 to -3, but only if that cell can be stood on.
TEST_F(GroundTilesTest, TheFallVolumeMovesTheRespawnPointOneCellAwayWhenThePlayerStandsThere)
{
    struct Case
    {
        const char* beyond; // the tile of cell (0, 1), one further from the fall
        int falling_tile;   // over that cell: 0 none, 1 a still falling tile, 2 one that is down
        int respawn_x;
    };
    // "Wall2" and "Falling Tile" are both marked as ground, so that mark alone does not decide:
    // the wall is refused, and the falling tile is accepted only while it is still.
    for (const Case& c : {Case{"Ground", 0, -3}, Case{"Hole", 0, -2}, Case{"Wall2", 0, -2},
                          Case{"Falling Tile", 1, -3}, Case{"Falling Tile", 2, -2}})
    {
        SCOPED_TRACE(std::string(c.beyond) + " " + std::to_string(c.falling_tile));
        ReportCapture reports;
        paint(0, 1, c.beyond);
        Falling_Tile* tile = c.falling_tile != 0 ? add_falling_tile(0, 1, c.falling_tile == 2) : nullptr;
        auto* respawn = m_level->add_component<RespawnOnFall>();
        // The point is set by hand, so the outcome does not depend on earlier updates.
        respawn->m_falling = false;
        respawn->m_respawn_x = -2;
        respawn->m_respawn_z = -2;
        m_player->m_owner->m_position = glm::vec3(-1.0f, 0.0f, -2.0f); // fell right of the point
        m_player->m_owner->get_component<Rigidbody>()->m_velocity = glm::vec3(0.0f, -3.0f, 0.0f);

        // The player touching a part of the level in another group must not start a fall.
        OnCollisionStarted wrong;
        wrong.m_own_group = static_cast<int>(CollisionGroup::basic);
        wrong.m_other_group = static_cast<int>(CollisionGroup::player);
        respawn->on_collision_started(wrong);
        EXPECT_FALSE(respawn->m_falling);

        OnCollisionStarted fall = wrong;
        // Only the own group differs from the collision that was ignored.
        fall.m_own_group = static_cast<int>(CollisionGroup::player_fall);
        respawn->on_collision_started(fall);
        EXPECT_TRUE(respawn->m_falling);
        EXPECT_EQ(respawn_point(*respawn), glm::ivec2(c.respawn_x, -2)) << c.beyond;
        // The downward speed of 3 is gone, so it is not carried into the respawn.
        EXPECT_EQ(m_player->m_owner->get_component<Rigidbody>()->m_velocity, glm::vec3(0.0f));
        m_level->remove_component<RespawnOnFall>();
        // Detached so that the next case finds only its own falling tile among the level's
        // children.
        if (tile != nullptr)
            m_level->detach_child(tile->m_owner);
    }
}

TEST_F(GroundTilesTest, MudClampsItsSpeedFactorAndLastsUntilGround)
{
    struct Case
    {
        float reduction;
        float speed;
    };
    paint(1, 1, "Mud");
    paint(3, 3, "Ice");
    // The factor is held to 0..1 before it scales the speed of 8: 0.5 gives 4, 1.5 counts as 1 and
    // gives 8, and -0.2 counts as 0 and gives 0.
    for (const Case& c : {Case{0.5f, 4.0f}, Case{1.5f, 8.0f}, Case{-0.2f, 0.0f}})
    {
        auto* tiles = m_level->add_component<SpecialTilesEffects>();
        tiles->m_speed_reduction_on_mud = c.reduction;
        // Each case starts from the normal state, so a no-dash state seen later comes from the
        // mud.
        m_player->m_state = m_player->m_default_state = &Player::state_normal;
        stand_on(1, 1);
        tiles->on_logic_update({});
        EXPECT_FLOAT_EQ(m_player->m_movement.m_max_speed, c.speed) << c.reduction;
        // No dashing on mud, now or after whatever state the player passes through next.
        EXPECT_TRUE(m_player->m_state == &Player::state_no_dash);
        EXPECT_TRUE(m_player->m_default_state == &Player::state_no_dash);
        stand_on(3, 3); // mud straight onto ice keeps the mud and adds the ice
        tiles->on_logic_update({});
        EXPECT_FLOAT_EQ(m_player->m_movement.m_max_speed, c.speed);
        // Ice lowers the deceleration from 20 to 5 and leaves the speed set by the mud.
        EXPECT_FLOAT_EQ(m_player->m_movement.m_dec, 5.0f);
        EXPECT_TRUE(m_player->m_default_state == &Player::state_no_dash);
        // Plain ground ends both effects at once, and the speed, deceleration and states return to
        // their earlier values.
        stand_on(0, 0);
        tiles->on_logic_update({});
        EXPECT_FLOAT_EQ(m_player->m_movement.m_max_speed, 8.0f);
        EXPECT_FLOAT_EQ(m_player->m_movement.m_dec, 20.0f);
        EXPECT_TRUE(m_player->m_state == &Player::state_normal);
        EXPECT_TRUE(m_player->m_default_state == &Player::state_normal);
        EXPECT_TRUE(tiles->m_tile_in_effect.empty());
        m_level->remove_component<SpecialTilesEffects>();
    }
}

TEST_F(GroundTilesTest, TheSlowDownPickUpSlowsOnlyTheWalkingPlayerForItsTime)
{
    m_player->m_base_max_speed = 8.0f;
    auto* slow = add_object("pick-up")->add_component<SlowDownPlayer>();
    EXPECT_FLOAT_EQ(slow->m_slowed_speed, 4.0f);
    OnCollisionStarted walked;
    walked.m_other_group = static_cast<int>(CollisionGroup::player);
    slow->on_collision_started(walked);
    // The pick-up is moved far out of the level instead of destroyed, because its component still
    // has to count the time and restore the speed.
    EXPECT_FLOAT_EQ(slow->m_owner->m_position.y, 100000.0f);
    // After two updates, 1.5 s, the player is still slow; the third, at 2.25 s, restores the speed
    // and destroys the pick-up.
    delta_time = 0.75f;
    slow->on_logic_update({});
    slow->on_logic_update({});
    EXPECT_FLOAT_EQ(m_player->m_movement.m_max_speed, 4.0f);
    EXPECT_FALSE(destroyed(slow->m_owner));
    slow->on_logic_update({});
    EXPECT_FLOAT_EQ(m_player->m_movement.m_max_speed, 8.0f);
    EXPECT_TRUE(destroyed(slow->m_owner));

    // A dashing player uses the pick-up up at once, and the slow-down never becomes active.
    auto* dashed = add_object("pick-up 2")->add_component<SlowDownPlayer>();
    OnCollisionStarted dash;
    dash.m_other_group = static_cast<int>(CollisionGroup::player_dashing);
    dashed->on_collision_started(dash);
    EXPECT_TRUE(destroyed(dashed->m_owner));
    EXPECT_FALSE(dashed->m_active);
}

TEST_F(GroundTilesTest, ASlowDownPickUpInASceneWithoutPlayerReportsIt)
{
    ReportCapture reports;
    // The player must be gone before the pick-up is added, because the error is expected as soon
    // as the component joins the scene.
    m_player->m_owner->remove_component<Player>();
    auto* slow = add_object("pick-up")->add_component<SlowDownPlayer>();
    EXPECT_EQ(reports.texts(), std::vector<std::string>{"error: Not player component in slowdown player"});
    OnCollisionStarted walked;
    walked.m_other_group = static_cast<int>(CollisionGroup::player);
    // A later touch must leave it inactive, as there is no player to slow.
    slow->on_collision_started(walked);
    EXPECT_FALSE(slow->m_active);
}
} // namespace
