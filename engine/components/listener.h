// Listener: makes its object the point from which the scene is heard (listener 0). Every update
// it hands the audio system the object's world position, its world Z axis as forward and its
// world Y axis as up; the velocity stays zero, so no Doppler shift comes from the listener.
// With several listeners, the last one updated in a frame wins.
#pragma once

#include "engine/audio/backend/audio_layer.h"
#include "engine/core/component_marker.h"

class Listener : public Component
{
public:
    /* [link] */ void on_logic_update(const LogicUpdate& event) { update(); }
    // The same as on_logic_update, in the editor.
    /* [link] */ void on_logic_update_editor(const LogicUpdateEditor& event) { update(); }

    // Zeroes the velocity.
    void enter_scene() override;
    // Sets listener 0 from the owner's transform.
    void update();

    // What the last update handed over; all zero at creation. Not saved.
    audio::Attributes3D m_attributes;

    COMPONENT
};
SPELL_CLASS(Listener)
