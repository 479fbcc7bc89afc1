// The inspector rows of AudioEmitter (its show_* members).
#include "engine/components/audio_emitter.h"

#include "engine/audio/backend/audio.h"
#include "engine/editor/member_editors.h"

#include <imgui.h>

// Works down from bank to event to parameters and returns early while a choice is missing, so
// "Play" and "Stop" appear only once an event is named.
bool AudioEmitter::show_m_event_descript()
{
    StudioEvent& event = m_event_descript;
    bool changed = false;
    if (show_resource_picker(event.m_bank, "bank"))
    {
        // Name and description came from the previous bank, so both are dropped; the empty name
        // then hides the rows below until an event is picked.
        event.m_name.clear();
        event.m_description = {};
        stop();
        changed = true;
    }
    if (!event.m_bank)
        return changed;
    if (event.show_event())
    {
        stop();
        changed = true;
    }
    if (event.m_name.empty())
        return changed;
    if (event.show_parameters())
    {
        // A running instance gets the values at once.
        if (m_instance)
            for (const EventParameter& parameter : event.m_parameters)
                set_event_parameter(m_instance, parameter.m_index, parameter.m_value);
        changed = true;
    }

    ImGui::Indent(100.0f);
    if (ImGui::Button("Play"))
    {
        // Ends the earlier instance before its handle is overwritten.
        stop();
        m_instance = event.create_instance();
        // Without a description create_instance has reported it, and nothing plays.
        if (m_instance)
            start_event_instance(m_instance);
    }
    if (ImGui::Button("Stop"))
        stop();
    ImGui::Unindent(100.0f);
    return changed;
}
