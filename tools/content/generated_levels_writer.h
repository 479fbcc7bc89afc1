// The writer of the generated levels' sources: the level-generation data ("master.biome": the
// tiles, the biomes with their props, the piece meshes and the palettes), the archetypes of the
// props, the painted tile map of every level ("<level>.bmp") and the levels themselves, each
// holding its LevelGenerator, the player, the cameras, enemies, coins, the HUD and the pause
// menus, with their session. The generator's output (the pieces, colliders, props and doors, and
// the welded "levelmesh_<level>.obj") is made afterwards by the editor command "Generate & Weld
// all Levels" on the session (the levels step of make_content, main.cpp).
#pragma once

#include "content_writer.h"

#include <filesystem>

// The session of the generated levels, which the hub leads to: its three levels in order, each
// with a door to the next; the last one's door leads to the boss's session.
inline constexpr const char* forest_session_name = "Forest.session_data";
inline constexpr const char* forest_level_names[3] = {"Forest_01.level", "Forest_02.level",
                                                      "Forest_03.level"};
// The arrows a player can hold in these levels.
inline constexpr unsigned forest_max_ammo = 10;

// Writes the files above under resources (the repository's resources/ folder). The piece and prop
// meshes and the palettes must be there already (scripts/make_level_meshes.py writes them).
void write_generated_levels(const std::filesystem::path& resources);
