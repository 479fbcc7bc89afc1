/*
 * Small helpers look up the current scene and its player and build the filters for ray casts; no
 * result is cached here, so each lookup reflects the present scene.
 */
#include "game/nodes/source/world_queries.h"

#include "engine/base/contact.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/utils/random.h"
#include "game/components/world_rules.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <vector>

Scene* current_scene()
{
    return engine_state().m_current_scene;
}

Object* player_object()
{
    return player_object_of(current_scene());
}

float random_unit()
{
    return static_cast<float>(next_random()) / 32767.0f;
}

glm::vec3 normalize_or_zero(const glm::vec3& v)
{
    const float length = glm::length(v);
    return length > 0.0f ? v / length : glm::vec3(0.0f);
}

RayObjectFilter every_object_but(const Object* excluded)
{
    return [excluded](const Object* candidate) { return candidate != excluded; };
}

RayShapeFilter shapes_not_in(std::initializer_list<int> groups)
{
    // The groups are copied into the filter because the array behind an initializer_list ends with
    // the caller's expression, while the filter can be kept longer.
    return [rejected = std::vector<int>(groups)](const Collider_Mesh* shape)
    { return std::find(rejected.begin(), rejected.end(), effective_group(shape)) == rejected.end(); };
}
