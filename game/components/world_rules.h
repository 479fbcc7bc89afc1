// Rules shared by the level objects and by the components that talk to the player: who counts
// as the player in a contact, the season's leaf colour, and how a component asks for a session.
#pragma once

#include "engine/resources/json_resources.h"
#include "engine/resources/resource.h"

#include <glm/vec3.hpp>

struct EngineState;
class Object;
class Scene;

// Whether a contact's group is the player's body, walking ("player") or dashing
// ("player_dashing").
bool is_player_contact(int group);

// The owner of the scene's Player component; null for a null scene or one without a player.
Object* player_object_of(const Scene* scene);

// Whether an object of the scene carries a LevelGenerator: only generated levels are tinted by
// the season.
bool scene_has_level_generator(const Scene& scene);

// The leaf colour of a session style: spring and summer green, autumn brown, winter frost;
// black for a value that is no season.
glm::vec3 season_color(int style);

// Makes session the engine's pending session (one more reference on it, one less on the one
// it replaces) and asks for it to be loaded when the frame ends (run state 4).
void request_session(EngineState& engine, const ResourceHandler<SessionDataResource>& session);
