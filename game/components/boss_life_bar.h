// BossLifeBar: the HUD bar of a boss's remaining life, a frame and a filling sized by the life.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/texture.h"

#include <glm/vec2.hpp>

class BossLifeBar : public Component
{
public:
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ glm::vec2 m_bar_pos{0.0f, 0.0f};           // centre of the frame, HUD coordinates
    /* [property] */ glm::vec2 m_bar_sc{0.0f, 0.0f};            // half extents of the frame
    /* [property] */ ResourceHandler<Texture> m_bar_background; // frame image
    /* [property] */ ResourceHandler<Texture> m_bar_life;       // filling image

    COMPONENT
};
SPELL_CLASS(BossLifeBar)
