// BossLifeBar: the HUD bar of a boss's remaining life, a frame and a filling sized by the life.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/texture.h"

#include <glm/vec2.hpp>

class BossLife;
class RenderRequest;

class BossLifeBar : public Component
{
public:
    // Takes the owner's BossLife; leave_scene forgets it.
    void enter_scene() override;
    void leave_scene() override;

    /* [link] */ void on_logic_update(const LogicUpdate& event);
    // The frame (layer 1) and the filling (layer 0) for a boss with hit_points of max_hit_points:
    // the filling keeps the frame's right edge and shrinks towards it.
    void make_requests(int hit_points, int max_hit_points, RenderRequest& frame,
                       RenderRequest& filling) const;

    /* [property] */ glm::vec2 m_bar_pos{0.0f, 0.0f};           // centre of the frame, HUD coordinates
    /* [property] */ glm::vec2 m_bar_sc{0.0f, 0.0f};            // half extents of the frame
    /* [property] */ ResourceHandler<Texture> m_bar_background; // frame image
    /* [property] */ ResourceHandler<Texture> m_bar_life;       // filling image

    BossLife* life_ptr = nullptr; // the boss whose life the bar shows

    COMPONENT
};
SPELL_CLASS(BossLifeBar)
