// The writer of the game's shipped content: the images it needs, the archetypes the weapons and
// the world look up by name, the levels with their sessions (the start screen, the tutorial and
// the hub) and the behaviour tree of the hub's shop. Everything is built through the engine's own
// objects and saved with its own writers, so the files always have the form the readers expect.
#pragma once

#include "engine/utils/types.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

class ColTable;
class Collider;
class CollisionTable;
class Model;
class Object;
class ObjectManager;
class ResourceManager;
class Rigidbody;
class Scene;
template <typename T>
class ResourceHandler;

// The session "zelk.config" names, with the start screen, and the session its Start button
// loads, with the play levels.
inline constexpr const char* start_session_name = "Start.session_data";
inline constexpr const char* start_level_name = "level_start.level";
inline constexpr const char* play_session_name = "Level_T.session_data";
// The first level also has an exit to the hub, where it earns the second bridge, and a pit that
// the player who falls in is brought back from.
inline constexpr const char* play_level_name = "Tutorial_01.level";
// The level behind the first level's door, which loads its session (the level first, so that a
// death there starts it again); its north door leads to the tutorial's end.
inline constexpr const char* second_session_name = "Level_T2.session_data";
inline constexpr const char* second_level_name = "Tutorial_02.level";
// The tutorial's end, behind the second level's north door and where beating its arena leads: its
// exit leads to the hub, where it earns the first bridge.
inline constexpr const char* tutorial_end_name = "Tutorial_end.level";
// The hub's session, loaded by the second level's exit, and its one level: the vendor, the
// upgrade shop and the pause menu with the level select.
inline constexpr const char* hub_session_name = "Hub.session_data";
inline constexpr const char* hub_level_name = "Hub.level";
// The behaviour tree of the hub's shop stall, which opens the upgrade shop.
inline constexpr const char* shop_tree_name = "upgrade shop";
// The boss's session, reached from the last generated level, and its one level: the boss, whose
// defeat opens the way to the credits' session, which leads back to the start screen.
inline constexpr const char* boss_session_name = "Boss.session_data";
inline constexpr const char* boss_level_name = "Boss.level";
inline constexpr const char* credits_session_name = "Credits.session_data";
inline constexpr const char* credits_level_name = "Credits.level";
// The hub's way to the generated levels: the session its forest gate loads.
inline constexpr const char* route_forest_session = "Forest.session_data";
// The level select's entries in the route's order: caption and level (or session) name. Only those
// that are shipped get a button.
inline constexpr std::pair<const char*, const char*> route_levels[] = {
    {"Tutorial 1", "Tutorial_01.level"}, {"Tutorial 2", "Tutorial_02.level"},
    {"Forest 1", "Forest.session_data"}, {"Forest 2", "Forest_02.level"},
    {"Forest 3", "Forest_03.level"},     {"Boss", "Boss.session_data"}};

// The SSAO kernel size a shipped session is written with (its graphics settings'
// "m_ssao_kernel_size"): the smallest whose frame at 1280 x 720 keeps at least 99.5% of its pixels
// within 8/255 of the frame with the whole 64-sample kernel, on every level of the session
// (session_kernel_test.cpp), and whose play-through images stay within that bound of their
// references (play_through_test.cpp; the start menu's and the hub's need more samples than their
// levels' first views); 64 for a session not listed.
std::int32_t session_ssao_kernel_size(std::string_view session_name);

// Writes the images, archetypes, trees, levels and sessions under resources (the repository's
// resources/ folder) and names the session in config (the repository's "zelk.config").
void write_shipped_content(const std::filesystem::path& resources, const std::filesystem::path& config);

// What every play level holds besides its ground, its enemies and its ways out: the level's
// settings and light, the cameras, the player at player_start, the HUD and the pause menus.
void add_play_level_parts(ResourceManager& resources, Scene& scene, glm::vec3 player_start);

// The building blocks of the content writers' objects.
// A new object of that name, position and scale.
Object* add_object(ObjectManager& manager, const char* name, glm::vec3 position,
                   glm::vec3 scale = glm::vec3(1.0f));
// A Model of mesh in one colour.
Model* add_model(ResourceManager& resources, Object* object, const char* mesh, glm::vec4 colour);
// A Model of mesh with one coloured material per part, in the mesh's part order, and the mesh's
// animation list.
Model* add_model(ResourceManager& resources, Object* object, const char* mesh,
                 std::initializer_list<glm::vec4> colours);
// Sets the collision table's cells that keep pick-ups (group drop: hearts, coins, arrows, potions)
// from touching each other and enemies: they lie where they fell while a fight goes over them,
// standing on the ground and taken by the player as before.
void keep_pick_ups_apart(CollisionTable& cells);
// Saves cells as the collision table of that name (made when missing); an empty handle when it
// cannot be made.
ResourceHandler<ColTable> save_collision_table(ResourceManager& resources, const char* name,
                                               const CollisionTable& cells);
// A body (the object's own, or a new one): dynamic with gravity, or static.
Rigidbody* add_body(Object* object, bool dynamic, bool gravity);
// A collider (the object's own, or a new one) with one shape of type and size (full lengths, in the
// owner's scale) at offset, in group.
Collider* add_shape(Object* object, int type, glm::vec3 size, CollisionGroup group, bool ghost = false,
                    glm::vec3 offset = glm::vec3(0.0f));
// Saves object, with its sounds, as the archetype name, then takes it out of the scene.
void save_archetype(ResourceManager& resources, const std::string& name, Object* object);
// Links object to the archetype file_name ("minion.arch" names "minion"), as the inspector's link
// does before a send: every instance of the archetype written then knows where it comes from.
void link_to_archetype(Object& object, const std::string& file_name);

// Adds to collider a ghost copy of its first shape, of that scale, in the low hazard group: the
// shell that hurts the player who touches the body.
void add_hurt_shell(Collider& collider, float scale);
