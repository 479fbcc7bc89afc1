// Small steps shared by the player's weapons, the drops and the enemies: whether a model
// animation has finished, playing an effect sound, turning a stick into the camera's frame, the
// shortest turn of an object's forward axis onto a direction, and the emitters an ability keeps
// in its scene's particle system.
#pragma once

#include "engine/graphics/particle_id.h"
#include "engine/resources/resource.h"
#include "engine/resources/sound.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

class Model;
class Object;
class ParticleSystem;
class PushPool;
class Scene;
struct ParticleEmitterData;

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

// The scene of the object; null for a null object.
Scene* scene_of(const Object* object);
// The push pool of the object's scene (the object is in one).
PushPool& pushes_of(Object& object);
// The push pool of the object's scene; null for a null object or one in no scene.
PushPool* pushes_of(const Object* object);

// The particle system of the object's scene; null when the object is in no scene or the scene's
// system has no slots (a scene not made ready for play has nothing to draw particles with).
ParticleSystem* particles_of(const Object& object);
// A new emitter from data at position in the object's scene; the null handle without a
// particle system (a full system reports "Too many particle effects" and gives a dead handle).
ParticleID create_emitter_for(const Object& object, const glm::vec3& position,
                              const ParticleEmitterData& data);
// The particle system of the object's scene when id reaches a live emitter of it, else null,
// without a report: a handle whose creation failed was reported then, and the abilities steer
// their emitters every frame.
ParticleSystem* system_holding(const Object& object, ParticleID id);
// Moves the emitter to position and bursts count particles; nothing for a handle that reaches
// no emitter.
void burst_emitter_at(const Object& object, ParticleID id, const glm::vec3& position, unsigned int count);
// Lets the emitter die out: it stops emitting and is destroyed after data's particle life time
// plus its variance, so the particles already out fade normally. The handle becomes the null
// one, so a second release does nothing.
void release_emitter(const Object& object, ParticleID& id, const ParticleEmitterData& data);
