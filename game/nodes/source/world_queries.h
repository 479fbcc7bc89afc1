// What the game's movement, enemy, input and menu nodes share about the world
// around a tree: the player object of the current scene, the generator's draw in [0, 1], a
// normalisation that leaves the zero vector alone, and the ray-cast filters they build.
#pragma once

#include "engine/physics/ray.h"

#include <glm/vec3.hpp>

class Object;
class Scene;

// The engine's current scene; null when there is none.
Scene* current_scene();
// The owner of the current scene's Player component; null without a scene or a player.
Object* player_object();
// next_random() / 32767.
float random_unit();
// v / |v|, or the zero vector for a zero v (where glm would give NaN).
glm::vec3 normalize_or_zero(const glm::vec3& v);
// Keeps every object but the excluded one.
RayObjectFilter every_object_but(const Object* excluded);
// Keeps every shape whose effective group is none of the listed groups.
RayShapeFilter shapes_not_in(std::initializer_list<int> groups);
