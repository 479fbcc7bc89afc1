// ParticleEmitter: a GPU particle emitter at its object's position. Its
// handlers are connected now; the emitter itself comes with the renderer's particle system.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/graphics/particles.h"

#include <glm/vec3.hpp>

class ParticleEmitter : public Component
{
public:
    // Moves the emitter to the owner's position plus m_offset, unless m_static.
    /* [link] */ void on_logic_update(const LogicUpdate& event) {}
    /* [link] */ void on_logic_update_editor(const LogicUpdateEditor& event) {}

    // The emitter data's editor; reports no change.
    bool show_m_emitter();

    // The emitter stays where it was made during play.
    /* [property] */ bool m_static = true;
    // Leaving the scene lets the particles die out instead of destroying them at once.
    /* [property] */ bool m_smooth_death = true;
    // Added to the owner's world position, in world axes.
    /* [property] */ glm::vec3 m_offset = glm::vec3(0.0f);
    /* [property] [custom] */ ParticleEmitterData m_emitter;
    // The live emitter; never saved.
    ParticleID m_id;

    COMPONENT
};
SPELL_CLASS(ParticleEmitter)
