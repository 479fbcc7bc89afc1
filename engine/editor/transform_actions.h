// The undoable changes of the object inspector's transform fields: each builds an
// UndoRedoAction whose closures hold the object's id and the values before and after the
// change, and write the object's own transform. Nothing happens when the object is gone.
#pragma once

#include "engine/editor/undo_history.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

// Object::set_world_position with each value.
Action* make_world_position_action(std::uint64_t id, const glm::vec3& before, const glm::vec3& after);
// The local position written, then the transform invalidated.
Action* make_local_position_action(std::uint64_t id, const glm::vec3& before, const glm::vec3& after);
// Undo sets the world rotation before; redo builds it from the Euler angles entered, in degrees.
Action* make_world_rotation_action(std::uint64_t id, const glm::quat& before, const glm::vec3& after_degrees);
// The same for the local rotation.
Action* make_local_rotation_action(std::uint64_t id, const glm::quat& before, const glm::vec3& after_degrees);
// Object::set_world_scale with each value (the single-value and the three-value field).
Action* make_world_scale_action(std::uint64_t id, const glm::vec3& before, const glm::vec3& after);
// The local scale written.
Action* make_local_scale_action(std::uint64_t id, const glm::vec3& before, const glm::vec3& after);
// Undo puts back the local position, rotation and scale; redo resets them to the origin, no
// rotation and unit scale.
Action* make_reset_transform_action(std::uint64_t id, const glm::vec3& position, const glm::quat& rotation,
                                    const glm::vec3& scale);
