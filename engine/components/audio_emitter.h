// AudioEmitter: plays a Studio event at its object's position. From the moment its object enters
// a scene it holds an instance of the event, not started, and moves it with the object every
// update; the inspector chooses the bank, the event and its parameters, and plays and stops it.
#pragma once

#include "engine/audio/backend/audio_layer.h"
#include "engine/audio/studio_event.h"
#include "engine/core/component_marker.h"

class AudioEmitter : public Component
{
public:
    // Stops and releases the instance still held.
    ~AudioEmitter() override;

    /* [link] */ void on_logic_update(const LogicUpdate& event) { update(); }
    // The same as on_logic_update, in the editor.
    /* [link] */ void on_logic_update_editor(const LogicUpdateEditor& event) { update(); }

    // A fresh instance of the event when it has a description (the one held is released first),
    // with the saved parameter values, not started.
    void enter_scene() override;
    // Moves the instance to the owner's world position; its other 3D attributes stay.
    void update();
    // Stops (fade-out allowed) and releases the instance; nothing when none is held.
    void stop();

    // The event editor: bank, event and parameters, then "Play" (a new instance, started) and
    // "Stop". A change of bank or event stops the instance; a parameter change while an instance
    // exists sets every value on it at once. True when the bank, event or a parameter changed.
    bool show_m_event_descript();

    /* [property] [custom] */ StudioEvent m_event_descript;
    // The instance this emitter owns; null when none. Not saved.
    audio::EventInstance m_instance;

    COMPONENT
};
SPELL_CLASS(AudioEmitter)
