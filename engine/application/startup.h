// The editor's start-up: "zelk.config" names the session to open, or the scratch scene gets the
// default objects. Also the replacement of an object by a fresh instance of its archetype.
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

// Replaces object by a new instance of the archetype named its m_archetype_name + ".arch" in the
// object's scene and points object at it: the old object is destroyed at the end of the frame,
// the new one takes its parent, world position and world rotation, and keeps the archetype's
// scale. An unknown archetype leaves the object unchanged (false); an archetype that yields no
// object reports as instantiate does, and object becomes null.
bool reload_from_archetype(ResourceManager& resources, Object*& object);

// Back from play to editing: editor flags 8 and 16 are set, the mode becomes editing, the
// selections are cleared and, when the engine has a current session, it is loaded again from its
// file (run state 4). The renderer calls it when the play scene has no camera.
void stop_play(EngineState& engine);

// The inspector's four style variables: FramePadding (12, 10), WindowPadding (0, 0),
// IndentSpacing 0 and ItemSpacing (0, 10) (push_inspector_style, widgets.h).

// The colour of an icon quad: tint packed to 8-bit RGBA by truncation, its alpha lowered by 80
// (not below 0) when the icon is not active.
std::uint32_t icon_color(const glm::vec4& tint, bool active);
// The corners of the rectangle corner..corner + size turned by degrees about its centre
// (counter-clockwise on screen), in the order top-left, bottom-left, bottom-right, top-right.
std::array<glm::vec2, 4> rotated_icon_corners(glm::vec2 corner, glm::vec2 size, float degrees);
// Reserves size at the cursor and draws the texture of that name (or "node.png" when the
// resources have no such texture; nothing when they have neither) centred at centre, in screen
// pixels, into the current window.
void draw_node_icon(const std::string& texture, glm::vec2 centre, glm::vec2 size, bool active,
                    const glm::vec4& tint);
// The same for the rectangle corner..corner + size turned by degrees about its centre.
void draw_node_icon_rotated(const std::string& texture, glm::vec2 corner, glm::vec2 size, float degrees,
                            bool active, const glm::vec4& tint);
