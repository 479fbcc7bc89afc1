// The writer of the game's shipped content: the images it needs, the archetypes the weapons and
// the world look up by name, the first level and the session the program opens. Everything is
// built through the engine's own objects and saved with its own writers, so the files always
// have the form the readers expect.
#pragma once

#include <filesystem>

// The session "zelk.config" names, with the start screen, and the session its Start button
// loads, with the play levels.
inline constexpr const char* start_session_name = "Start.session_data";
inline constexpr const char* start_level_name = "level_start.level";
inline constexpr const char* play_session_name = "Level_T.session_data";
inline constexpr const char* play_level_name = "Tutorial_01.level";
// The level behind the first level's door.
inline constexpr const char* second_level_name = "Tutorial_02.level";

// Writes the images, archetypes, level and session under resources (the repository's
// resources/ folder) and names the session in config (the repository's "zelk.config").
void write_shipped_content(const std::filesystem::path& resources, const std::filesystem::path& config);
