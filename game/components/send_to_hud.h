// SendToHud: moves its object towards its place on the HUD over time, then destroys it.
#pragma once

#include "engine/core/component_marker.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

class SendToHud : public Component
{
public:
    // Fixes the start and the target: the world point that shows at m_hud_position through the
    // play camera at this moment.
    void enter_scene() override;

    /* [link] */ void on_logic_update(const LogicUpdate& event);

    float m_travel_time = 2.0f;              // seconds of the flight
    glm::vec2 m_hud_position{-0.965f, 0.7f}; // where the HUD shows the counter
    float m_timer = 0.0f;
    glm::vec3 m_target{0.0f, 0.0f, 0.0f};
    glm::vec3 m_start{0.0f, 0.0f, 0.0f};

    COMPONENT
};
SPELL_CLASS(SendToHud)
