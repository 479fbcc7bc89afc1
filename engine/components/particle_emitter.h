// ParticleEmitter: one GPU particle emitter of the owner's scene, made from the component's own
// ParticleEmitterData when the object enters the scene, at the owner's world position plus
// m_offset (in world axes, not turned with the owner). In play it follows the owner unless
// m_static; in the editor it always follows. Leaving the scene lets the particles die out
// (m_smooth_death) or ends the emitter at once.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/graphics/particles.h"

#include <cstdint>
#include <glm/vec3.hpp>

class ParticleSystem;

class ParticleEmitter : public Component
{
public:
    // Takes "white.png" when the data has no texture, then creates the emitter.
    void enter_scene() override;
    // m_smooth_death: no more emission, destroyed after the longest particle life
    // (life_time + life_time_variance); otherwise destroyed at once.
    void leave_scene() override;

    // Play frames: moves the emitter to the owner, unless m_static.
    /* [link] */ void follow_owner(const LogicUpdate& event);
    // Editor frames: moves the emitter to the owner.
    /* [link] */ void follow_owner_in_editor(const LogicUpdateEditor& event);

    // "Reset" and "Burst" with "#BurstAmount", then the data's editor; reports no change. Edits
    // of the data reach the running emitter through "Reset".
    bool show_m_emitter();

    // The owner's world position plus m_offset.
    glm::vec3 emitter_position() const;

    // The emitter stays where it was made during play.
    /* [property] */ bool m_static = true;
    // Leaving the scene lets the particles die out instead of destroying them at once.
    /* [property] */ bool m_smooth_death = true;
    // Added to the owner's world position, in world axes.
    /* [property] */ glm::vec3 m_offset = glm::vec3(0.0f);
    // Particles of the inspector's "Burst"; not saved.
    std::uint32_t m_burst_size = 10;
    // The live emitter; never saved.
    ParticleID m_emitter_id;
    /* [property] [custom] */ ParticleEmitterData m_emitter;

private:
    // The particle system of the owner's scene; null when the component is in no scene.
    ParticleSystem* particle_system() const;
    void move_emitter();

    COMPONENT
};
SPELL_CLASS(ParticleEmitter)
