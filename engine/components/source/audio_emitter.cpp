#include "engine/components/audio_emitter.h"

#include "engine/audio/backend/audio.h"
#include "engine/core/object.h"
#include "engine/editor/member_editors.h"

#include <imgui.h>

AudioEmitter::~AudioEmitter()
{
    // A released instance plays on to its end, and a looping event has none: it is stopped
    // first, so that no sound outlives the emitter that alone could stop it.
    stop();
}

void AudioEmitter::enter_scene()
{
    if (!m_event_descript.m_description)
        return;
    drop_event_instance(&m_instance);
    m_instance = m_event_descript.create_instance();
}

void AudioEmitter::update()
{
    if (m_instance)
        set_event_position(m_instance, m_owner->get_world_position());
}

void AudioEmitter::stop()
{
    if (!m_instance)
        return;
    stop_event_instance(m_instance);
    release_event_instance(m_instance);
    m_instance = {};
}

bool AudioEmitter::show_m_event_descript()
{
    StudioEvent& event = m_event_descript;
    bool changed = false;
    if (show_resource_picker(event.m_bank, "bank"))
    {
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
        if (m_instance)
            for (const EventParameter& parameter : event.m_parameters)
                set_event_parameter(m_instance, parameter.m_index, parameter.m_value);
        changed = true;
    }

    ImGui::Indent(100.0f);
    if (ImGui::Button("Play"))
    {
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
