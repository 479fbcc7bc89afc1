/*
 * Casts rays against the colliders of a scene and returns the hits, nearest first, or just the
 * nearest. Every cast ends in the raycast_all that takes a scene, which walks the dynamic and then
 * the static list, filters, tests and sorts. The overloads without a scene use the engine's
 * current one, and the mouse cast builds its ray from the active camera. Debug drawing happens
 * only after the hits are known.
 */
#include "engine/physics/physics_settings.h"

#include "engine/components/camera.h"
#include "engine/components/collider.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/physics/debug_shapes.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Appends one hit for each shape that is met, so a collider with several shapes can appear several
// times in the result. The object filter is asked first, even for an inactive collider.
void cast_against_collider(const Ray& ray, const Collider& collider, const RayObjectFilter& object_filter,
                           const RayShapeFilter& shape_filter, bool include_ghosts, std::vector<RayHit>& hits)
{
    // The collider's own inactive bit counts, its object's does not.
    if (!object_filter(collider.m_owner) || collider.has_flags(state_inactive))
        return;
    for (const Collider_Mesh& shape : collider.m_colliders)
    {
        if ((!include_ghosts && shape.m_ghost) || !shape_filter(&shape))
            continue;
        const RayHit hit = ray_test_shape(ray, shape);
        if (hit.m_hit)
            hits.push_back(hit);
    }
}
} // namespace

std::vector<RayHit> Physics::raycast_all(Scene& scene, const Ray& ray, bool& draw,
                                         const RayObjectFilter& object_filter,
                                         const RayShapeFilter& shape_filter, bool include_ghosts)
{
    std::vector<RayHit> hits;
    for (const std::vector<Collider*>* list : {&scene.m_dynamic_colliders, &scene.m_static_colliders})
        for (const Collider* collider : *list)
            cast_against_collider(ray, *collider, object_filter, shape_filter, include_ghosts, hits);
    // Hits arrive in list order, so raycast depends on this sort to find the nearest at the front.
    // Equal distances have no fixed order.
    std::sort(hits.begin(), hits.end(),
              [](const RayHit& a, const RayHit& b) { return a.m_distance < b.m_distance; });
    if (draw)
        ray.draw_hits(hits, physics_debug_shapes());
    return hits;
}

RayHit Physics::raycast(Scene& scene, const Ray& ray, bool& draw, const RayObjectFilter& object_filter,
                        const RayShapeFilter& shape_filter, bool include_ghosts)
{
    // Keeps raycast_all from drawing every hit, since only the nearest is drawn below; a named
    // variable is needed because the parameter is a non-const reference.
    bool no_drawing = false;
    const std::vector<RayHit> hits =
        raycast_all(scene, ray, no_drawing, object_filter, shape_filter, include_ghosts);
    const RayHit nearest = hits.empty() ? RayHit{} : hits.front();
    if (draw)
        ray.draw_hit(nearest, physics_debug_shapes());
    return nearest;
}

std::vector<RayHit> Physics::raycast_all(const Ray& ray, bool& draw, const RayObjectFilter& object_filter,
                                         const RayShapeFilter& shape_filter, bool include_ghosts)
{
    Scene* scene = engine_state().m_current_scene;
    // Without a current scene the result is empty and nothing is drawn, not even the line of a
    // miss.
    if (scene == nullptr)
        return {};
    return raycast_all(*scene, ray, draw, object_filter, shape_filter, include_ghosts);
}

RayHit Physics::raycast(const Ray& ray, bool& draw, const RayObjectFilter& object_filter,
                        const RayShapeFilter& shape_filter, bool include_ghosts)
{
    Scene* scene = engine_state().m_current_scene;
    if (scene == nullptr)
        return RayHit{};
    return raycast(*scene, ray, draw, object_filter, shape_filter, include_ghosts);
}

RayHit Physics::raycast_from_mouse()
{
    Scene* scene = engine_state().m_current_scene;
    const Camera* camera = scene != nullptr ? active_camera(*scene->m_object_manager) : nullptr;
    if (camera == nullptr)
        return RayHit{};
    const glm::vec3 eye = camera->m_owner->get_world_position();
    const glm::vec3 towards = camera->mouse_to_world() - eye;
    const float distance = glm::length(towards);
    // Without a window the far point is the eye itself: there is no ray to cast.
    if (!(distance > 0.0f) || !std::isfinite(distance))
        return RayHit{};
    // Dividing by the length makes the direction a unit vector, as the shape tests expect. The
    // largest float as length leaves the reach practically unlimited, so the cast goes on past the
    // point under the mouse.
    const Ray ray{eye, towards / distance, std::numeric_limits<float>::max()};
    bool no_drawing = false;
    // Ghost shapes count here and both filters accept everything, but colliders with their own
    // inactive bit are still skipped.
    return raycast(*scene, ray, no_drawing, keep_every_object, keep_every_shape, true);
}
