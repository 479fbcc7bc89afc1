// AudioPlaySimple: plays one sound over and over on the effects channel group. Each play frame
// in which its last channel is no longer live (the audio update forgets a channel once it has
// ended) it plays the sound again.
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

    // Plays m_to_play on group 0 when it is set and its last channel is not live.
    /* [link] */ void on_logic_update(const LogicUpdate& event);
    // Stops the channel when it is still live; keeps its number.
    void leave_scene() override;

    /* [property] */ ResourceHandler<Sound> m_to_play;
    // The channel the sound last played on; not saved.
    std::int32_t m_channel = -1;

    COMPONENT
};
SPELL_CLASS(AudioPlaySimple)
