// The editor's start-up: "zelk.config" names the session to open, or the scratch scene gets the
// default objects; the editor's theme, fonts and spaces.
#pragma once

#include "engine/core/session.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <string>

struct EngineState;
class Object;
class ResourceManager;
class Scene;

// Opens the start-up session: the first line of the file at config_path, looked up as a session,
// becomes the pending session with run state 4. A missing file builds the default objects in scene
// silently; a name that is no session warns "Session on config file could not be loaded, opening
// default level" and builds them. Before that, with an ImGui context, the editor keeps its IO
// record and sets its theme and fonts; the editor spaces are built in every case.
void editor_init(EngineState& engine, Scene& scene, const std::string& config_path = zelk_config_file);

// The editor's theme on the current ImGui style (no rounding, no borders, the five theme
// colours), then its three fonts from resource_root + "/fonts/": Roboto-Regular 18 (made the
// default font), Roboto-Medium 22 and Consolas 16. A font file that cannot be opened, or that is
// not a font the atlas can build (empty, text, cut short), is reported once, naming the file and
// why, and ImGui's own font takes its place. Needs an ImGui context, outside a frame.
void apply_editor_style(const std::string& resource_root = "resources");
// Appends the three spaces: "hierarchy_space" with "Scene", "Archetypes" and "Session";
// "inspector_space" with "Inspector"; "blueprint_space" with "Nodes", "Inspector" and
// "Settings", whose drawing belongs to the behaviour-tree editor.
void build_editor_spaces();

// Fills scene with the ten default objects: "level settings", "cameras" (with "camera play" and
// "camera editor" as children), "global illumination", "cube", "plane", "showroom", "sphere" and
// the sky box "object". Components are added by their registered names and set from their JSON
// form, so a class that is not registered is left out; icons, meshes and sky faces are taken by
// name from resources.
void create_default_level(ResourceManager& resources, Scene& scene);
