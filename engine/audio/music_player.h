// MusicPlayer: the level music. It plays one music at a time: a plain sound looping on the music
// channel group, or a started instance of a StudioEvent. Asked to play what already plays, it
// leaves the music alone, so the caller may ask every frame.
#pragma once

#include "engine/audio/backend/audio_layer.h"
#include "engine/audio/studio_event.h"
#include "engine/resources/resource.h"
#include "engine/resources/sound.h"

class MusicPlayer
{
public:
    // Loops sound on the music group after stopping the current music. A null handle does
    // nothing, and so does the sound (by resource name) that already plays as plain music.
    void play_sound(const ResourceHandler<Sound>& sound);
    // Starts a copy of event after stopping the current music; nothing when an instance of an
    // event with the same path already plays as the music.
    void play_event(const StudioEvent& event);
    // Stops the looping sound (its handle is dropped) and stops and releases the instance.
    void stop();

    // With the simple flag set, a music channel is held; otherwise an event instance is.
    bool is_playing() const;
    // A copy of the handle of the sound playing as music (null when none).
    ResourceHandler<Sound> get_sound() const { return m_sound; }

    bool m_simple = true;            // true while the music is a plain sound
    ResourceHandler<Sound> m_sound;  // the sound playing as music
    int m_channel = -1;              // its channel id; -1 when none
    audio::EventInstance m_instance; // the event instance playing as music; null when none
    StudioEvent m_event;             // the event playing as music
};
