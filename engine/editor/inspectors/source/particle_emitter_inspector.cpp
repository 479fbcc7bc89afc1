// The inspector rows of ParticleEmitter (its show_* members).
#include "engine/components/particle_emitter.h"

#include "engine/editor/widgets.h"

#include "engine/graphics/particle_system.h"

#include <imgui.h>

// Both buttons address the system's emitter by m_emitter_id. They run before the fields are drawn,
// so Reset and Burst use the settings as they stood before this draw's edits.
bool ParticleEmitter::show_m_emitter()
{
    if (ImGui::Button("Reset"))
        with_particle_system(particle_system(),
                             [&](ParticleSystem& system) { system.reset_emitter(m_emitter_id, m_emitter); });
    if (ImGui::Button("Burst"))
        with_particle_system(particle_system(),
                             [&](ParticleSystem& system) { system.burst(m_emitter_id, m_burst_size); });
    ImGui::SameLine();
    show_value(m_burst_size, "#BurstAmount");
    m_emitter.show();
    return false;
}
