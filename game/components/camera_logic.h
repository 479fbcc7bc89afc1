// CameraLogic: the play camera that follows the player from above, pulled towards interest
// points and kept inside the level's bounds. It requires a Camera and a Collider on its object;
// the collider's first shape sets the size of the view (its world scale along x), and
// InterestPoints that touch the collider join the interest set while they do.
#pragma once

#include "engine/core/component_marker.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <set>

class Camera;
class Collider;
class InterestPoint;

class CameraLogic : public Component, public Dependency<Camera, Collider>
{
public:
    // Takes the collider size, the camera's field of view and the smoothing, and the level
    // bounds: the tile map of the LevelGenerator on the object named "level" (centred on the
    // origin, one unit per cell, shrunk by 0.4 collider sizes); no such object leaves the focus
    // unbounded, one without a LevelGenerator holds it at the origin.
    void enter_scene() override;

    // Places the camera at its offset from the new focus, looking at it, with the smoothed
    // field of view; the camera never drops below the height it had while the focus is low.
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    // The smoothed focus for the player at p facing f with a lead of lead_length units: the
    // player alone, or the player, its lead and the weighted interest points together, clamped
    // to the bounds; each smoothed value covers the fraction m_smoothing x time step of its way.
    glm::vec3 compute_focus(const glm::vec3& p, const glm::vec3& f, float lead_length);

    /* [property] */ float m_distance = 6.5f;   // horizontal distance from the focus, world units
    /* [property] */ float m_height = 13.5f;    // height above the focus, world units
    /* [property] */ float m_zoom_coef = 3.0f;  // strength of the field-of-view change
    /* [property] */ float m_rotation = 0.0f;   // direction of the offset around the vertical axis, degrees
    /* [property] */ float m_lerp_coef = 0.06f; // smoothing per frame at 60 frames per second

    float m_collider_size = 0.0f; // x of the world scale of the collider's first shape
    float m_base_fov = 0.0f;      // degrees
    float m_fov = 0.0f;           // degrees, smoothed
    float m_smoothing = 0.0f;     // m_lerp_coef x 60, per second
    glm::vec2 m_bounds_max{0.0f}; // (x, z)
    glm::vec2 m_bounds_min{0.0f}; // (x, z)
    glm::vec3 m_focus{0.0f};
    glm::vec3 m_interest_focus{0.0f};
    glm::vec3 m_lead{0.0f};
    std::set<InterestPoint*> m_interest_points; // not owned; kept by the points themselves
    Camera* m_camera = nullptr;

    COMPONENT
};
SPELL_CLASS(CameraLogic)
