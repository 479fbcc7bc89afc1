// GenerateDialogue: dialogue pages shown when the player touches its object.
#pragma once

#include "engine/core/component_marker.h"
#include "game/gameplay/render_request.h"

#include <vector>

class GenerateDialogue : public Component
{
public:
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);
    // The inspector's list editor of the pages.
    bool show_m_render_requests();

    /* [property] [custom] */ std::vector<RenderRequest> m_render_requests; // the pages, in order
    /* [property] */ bool m_show_on_collision = false;                      // touching shows the pages

    COMPONENT
};
SPELL_CLASS(GenerateDialogue)
