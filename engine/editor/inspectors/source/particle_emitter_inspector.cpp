// The inspector rows of ParticleEmitter (its show_* members).
#include "engine/components/particle_emitter.h"

#include "engine/editor/widgets.h"

#include "engine/base/report.h"
#include "engine/graphics/particle_system.h"

#include <imgui.h>

namespace
{
// An emitter operation on the component's emitter, as the component's own operations reach it:
// without a scene there is no emitter to reach, which is reported as for any unknown handle.
template <class Operation>
void with_system(ParticleSystem* system, Operation&& operation)
{
    if (system == nullptr)
    {
        report_error("Particle ID was not valid");
        return;
    }
    operation(*system);
}
} // namespace

bool ParticleEmitter::show_m_emitter()
{
    if (ImGui::Button("Reset"))
        with_system(particle_system(),
                    [&](ParticleSystem& system) { system.reset_emitter(m_emitter_id, m_emitter); });
    if (ImGui::Button("Burst"))
        with_system(particle_system(),
                    [&](ParticleSystem& system) { system.burst(m_emitter_id, m_burst_size); });
    ImGui::SameLine();
    show_value(m_burst_size, "#BurstAmount");
    m_emitter.show();
    return false;
}
