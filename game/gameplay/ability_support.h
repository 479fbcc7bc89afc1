// Small steps shared by the player's weapons, the drops and the enemies: starting a model
// animation by number, playing an effect sound, turning a stick into the camera's frame, and the
// shortest turn of an object's forward axis onto a direction.
#pragma once

#include "engine/resources/resource.h"
#include "engine/resources/sound.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

class Model;
class Object;
class PushPool;
class Scene;

// Plays animation index once: it becomes the selected one, the model animates, the entry's loop
// and finished flags are cleared (the paused flag is kept). With restart its time goes back to
// the start (frame 0, or the last frames minus 2 when it plays backwards). An index past the
// model's animations, or no model, does nothing.
void play_model_animation(Model* model, unsigned int index, bool restart);
// Loops animation index: as play_model_animation, with the loop flag set and the paused flag
// cleared; with restart its time goes back to 0.
void loop_model_animation(Model* model, unsigned int index, bool restart);
// Whether animation index of the model exists and has finished.
bool model_animation_finished(const Model* model, unsigned int index);

// Plays the sound once on the effects group; nothing for a null handle.
void play_effect_sound(const ResourceHandler<Sound>& sound);

// The forward axis of the camera the player looks through: the play camera's owner in play
// mode, else the editor camera's; (0, 0, 1) when the scene has no such camera.
glm::vec3 viewing_forward(const Scene& scene);
// v turned by angle (radians) about the world Y axis: (x cos a + z sin a, y, z cos a - x sin a).
glm::vec3 turned_about_y(const glm::vec3& v, float angle);
// v turned about Y by the camera's yaw (atan2 of its forward x and z), so that stick up is away
// from the camera.
glm::vec3 turned_by_camera_yaw(const Scene& scene, const glm::vec3& v);
// The horizontal direction of a stick (x right, y up) in camera space: normalize(x, 0, -y),
// turned by the camera's yaw.
glm::vec3 stick_direction(const Scene& scene, const glm::vec2& stick);

// Rotates object (Object::rotate) by the shortest arc from its world Z axis onto direction.
void turn_forward_onto(Object& object, const glm::vec3& direction);

// The push pool of the object's scene.
PushPool& pushes_of(Object& object);
