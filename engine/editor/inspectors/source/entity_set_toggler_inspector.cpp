// The inspector rows of EntitySetToggler (its show_* members).
#include "engine/components/entity_set_toggler.h"

#include "engine/editor/widgets.h"

#include <imgui.h>

// Edits the set index through a float drag and shows the chosen set's name beside it. The index is
// handed to set_current_set on each draw, edited or not, and false is returned.
bool EntitySetToggler::show_m_current_set_idx()
{
    float index = static_cast<float>(m_current_set_idx);
    const float last = m_entity_set_names.empty() ? 0.0f : static_cast<float>(m_entity_set_names.size() - 1);
    draw_label_column("idx");
    ImGui::DragFloat("##idx", &index, 1.0f, 0.0f, last, "%.0f", ImGuiSliderFlags_None);
    // Negative values become 0 first, since converting a negative float to unsigned is undefined.
    const unsigned chosen = index < 0.0f ? 0u : static_cast<unsigned>(index);
    if (chosen < m_entity_set_names.size())
    {
        ImGui::SameLine(0.0f, 10.0f);
        ImGui::TextUnformatted(m_entity_set_names[chosen].c_str());
    }
    set_current_set(chosen);
    return false;
}
