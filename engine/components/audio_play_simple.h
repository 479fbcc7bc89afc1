// AudioPlaySimple: plays one sound over and over on channel group 0. Its handler is
// connected now; playing and stopping come with the audio subsystem.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/resource.h"
#include "engine/resources/sound.h"

#include <cstdint>

class AudioPlaySimple : public Component
{
public:
    // No sound, no channel (-1).
    AudioPlaySimple();

    // Plays m_to_play again whenever its channel has stopped (with the audio subsystem).
    /* [link] */ void on_logic_update(const LogicUpdate& event) {}
    // Stops the channel when it is still live (with the audio subsystem); keeps its number.
    void leave_scene() override {}

    /* [property] */ ResourceHandler<Sound> m_to_play;
    // The channel the sound last played on; not saved.
    std::int32_t m_channel = -1;

    COMPONENT
};
SPELL_CLASS(AudioPlaySimple)
