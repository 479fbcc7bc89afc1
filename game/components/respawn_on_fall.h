// RespawnOnFall: on the level generator's object of a generated level. It remembers the last
// safe ground cell under the player and, after a fall (into a hole's fall volume or below the
// level), splashes and puts the player back on that cell a second later.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/sound.h"

#include <cstdint>

class TileData;

class RespawnOnFall : public Component
{
public:
    // Two LogicUpdate handlers, connected in this order; the first does nothing.
    /* [link] */ void on_logic_update(const LogicUpdate& event);
    // The fall logic: a player below height -2 falls; a fall ends after the respawn delay with
    // the player back on the respawn point; otherwise the tile under the player updates the
    // hole flag of the Game record and, on safe ground, the respawn point (not until the player
    // has stood on ground for 11 frames after crossing a hole; never on walls, falling tiles or
    // thorns, and only on a cell the player stands on: with ground, no wall, no door's block, no
    // falling tile set off over it).
    /* [link] */ void on_logic_update_respawn(const LogicUpdate& event);
    // The player (walking or dashing) meeting the fall volume (own group player_fall) stops, the
    // respawn point moves one cell further from where it fell when the player stands on that
    // cell (it has ground, it is neither a wall nor a door's block, no falling tile over it has
    // been set off), and it falls.
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);

    /* [property] */ float m_distance_to_edge = 1.0f;
    /* [property] */ ResourceHandler<Sound> m_sound; // played when the player falls

    // The falling state, in cells (y is always 0).
    std::int32_t m_respawn_x = 0;
    std::int32_t m_respawn_y = 0;
    std::int32_t m_respawn_z = 0;
    float m_fall_timer = 0.0f;
    bool m_falling = false;
    float m_respawn_delay = 1.0f;           // seconds from the fall to the respawn
    std::int64_t m_ground_frame_limit = 10; // frames on ground after a hole before a new point
    std::int64_t m_ground_frames = 0;
    bool m_crossed_hole = false;

    COMPONENT

private:
    // Starts the fall: the splash at the player and m_sound.
    void fall();
};
SPELL_CLASS(RespawnOnFall)

// The tile of cell (x, y) of the tile map of the owner's LevelGenerator, through the engine's
// level-generation data; null without a generator, outside the map or for an unknown colour.
const TileData* tile_at_cell(const Object& owner, int x, int y);
// The tile under the scene's player object for the level generator on owner: the cell
// (W/2 + round(x), H/2 + round(z + 0.5)), halves rounded away from zero; null when there is
// no player object or no tile.
const TileData* tile_under_player(const Object& owner);
