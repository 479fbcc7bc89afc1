// The sounds of the shipped content: which of the files that scripts/make_sounds.py writes each
// sound member of a shipped component plays, and the engine's audio components placed where a
// player expects them (the listener on the player, the hub river's ambience event, the forest's
// ambience loop). The content writers run these on every object they save, so that a component
// placed anywhere gets the sound of its kind.
#pragma once

#include <glm/vec3.hpp>

class Object;
class ObjectManager;
class ResourceManager;
class Scene;

// The music of the forest's session.
inline constexpr const char* forest_music = "music_forest.wav";

// Gives every sound member of the object's components, and of its children's, that is still empty
// the sound of its kind; a member the content set itself keeps its sound.
void give_sounds(ResourceManager& resources, Object& object);

// give_sounds on every object of the scene, and the Listener on the player's object: what is
// heard in 3D is heard from where the player stands.
void set_up_scene_audio(ResourceManager& resources, Scene& scene);

// The river's rush at position, an AudioEmitter with the ambience bank's river event.
void add_river_ambience(ResourceManager& resources, ObjectManager& manager, glm::vec3 position);

// The wind and birds of the forest, looped on the effects group by an AudioPlaySimple.
void add_forest_ambience(ResourceManager& resources, ObjectManager& manager);
