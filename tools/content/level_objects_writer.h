// The level objects of the shipped content: the logo screen before the start menu, the signs
// that talk to the player, the shrine in the second level (a chest with its drops, the pressure
// plate whose event shuts the shrine and gives a heart, the bushes and the practice target) and
// the hub's points of interest, welcome and decorations. Written with the rest of the content by
// content_writer.cpp, which calls these functions.
#pragma once

class Object;
class ObjectManager;
class ResourceManager;
class Scene;

// The first level of the start screen's session: the logo, then the start menu.
inline constexpr const char* logo_level_name = "level_logo.level";

// The archetypes the level objects throw or spawn: the heart and what flies to the HUD when it is
// picked up, and the heart that grows out of the shrine's floor.
void write_level_object_archetypes(ResourceManager& resources, ObjectManager& manager);

// A page that shows as the player takes the pick-up: what was found and how it is used.
void add_found_page(ResourceManager& resources, Object* pick_up, const char* text);
// The current level's player object, null when there is none.
Object* find_player(ObjectManager& manager);

// The first level's sign at the start, with the controls.
void add_first_level_objects(ResourceManager& resources, Scene& scene);
// The second level's sign beside the bow, the practice target, the bushes at its entrance and the
// shrine in its west.
void add_second_level_objects(ResourceManager& resources, Scene& scene);
// The hub's points of interest at the vendor, the shop and the forest gate, its welcome and its
// two sets of decorations, of which one is shown.
void add_hub_objects(ResourceManager& resources, Scene& scene);

// The logo screen: the logo seen by a still camera for a few seconds, then the start menu.
void build_logo_screen(ResourceManager& resources, Scene& scene);
