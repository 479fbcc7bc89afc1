// The editor's rows of a StudioEvent: the music and event pickers and the parameters' sliders.
#include "engine/audio/studio_event.h"

#include "engine/audio/backend/audio.h"
#include "engine/editor/member_editors.h"
#include "engine/editor/widgets.h"

#include <imgui.h>

// Each level needs the one before: the event picker appears once a bank is set, the parameters
// once an event has a name. Returns true if any of them changed.
bool StudioEvent::show_music()
{
    if (!ImGui::TreeNode("Music"))
        return false;
    bool changed = false;
    if (show_resource_picker(m_bank, "bank"))
    {
        // Name and description belong to the previous bank. The old parameters can stay, since
        // they are hidden until an event is picked, and show_event then refills them.
        m_name.clear();
        m_description = {};
        changed = true;
    }
    if (m_bank)
    {
        // The call stands left of the ||, so the picker is still drawn when changed is already
        // true.
        changed = show_event() || changed;
        if (!m_name.empty())
            changed = show_parameters() || changed;
    }
    ImGui::TreePop();
    return changed;
}

bool StudioEvent::show_event()
{
    AudioBank* bank = m_bank.get();
    if (bank == nullptr)
        return false;
    if (labels_visible)
        draw_label_column("event");
    if (!bank->show_event_picker(m_name))
        return false;
    m_description = bank->get_event(m_name);
    // The list is rebuilt for the new event, which discards values set for the old one.
    m_parameters.clear();
    for (const audio::ParameterDescription& parameter : get_event_parameters(m_description))
    {
        if (parameter.type != 0)
            continue;
        // The parameter's own index is stored because skipped ones shift the positions: indices 0
        // and 2 end up at places 0 and 1.
        m_parameters.push_back({parameter.name, parameter.index, parameter.minimum, parameter.maximum,
                                parameter.default_value, parameter.type, parameter.default_value});
    }
    return true;
}

bool StudioEvent::show_parameters()
{
    if (!ImGui::TreeNode("parameters"))
        return false;
    bool changed = false;
    for (size_t i = 0; i < m_parameters.size(); ++i)
    {
        EventParameter& parameter = m_parameters[i];
        const std::string number = std::to_string(i);
        // The number after ## isn't displayed but gives each button its own ID.
        if (ImGui::Button(("default##StudioEvent" + number).c_str()))
        {
            parameter.m_value = parameter.m_default_value;
            changed = true;
        }
        ImGui::SameLine(0.0f, 10.0f);
        // The label shows the name; the number keeps two parameters of one name apart.
        const std::string label = parameter.m_name + "##parameter" + number;
        if (ImGui::SliderFloat(label.c_str(), &parameter.m_value, parameter.m_minimum, parameter.m_maximum,
                               "%.3f"))
            changed = true;
    }
    ImGui::TreePop();
    return changed;
}
