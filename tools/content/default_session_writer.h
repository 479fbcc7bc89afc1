// The writer of the engine's default session: the session and level the editor opens on the
// default objects (create_default_level, engine/application/startup.h), with the images and meshes
// those objects name. A program whose "zelk.config" names "default.session_data" opens it.
#pragma once

#include <filesystem>

inline constexpr const char* default_session_name = "default.session_data";
inline constexpr const char* default_level_name = "default.level";

// Writes under resources (the repository's resources/ folder) the icons "settings.png",
// "cameras.png" and "light.png" (textures/icons), the six sky faces "sky_<face>.png"
// (textures/sky), the meshes "sphere.obj" and "showroom.obj", then the level of the default
// objects and its session.
void write_default_session(const std::filesystem::path& resources);
