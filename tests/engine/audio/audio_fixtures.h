// Test fixtures of the audio system: tone files written with libsndfile, and the audio system
// started on the silent device, whose clock only the test moves.
#pragma once

#include "engine/audio/audio.h"

#include <string>

// Writes a mono 16-bit wav of a 440 Hz tone lasting seconds at 8000 Hz; true when written.
bool write_tone(const std::string& path, double seconds);

// audio_init on the silent device for the test's life, audio_shutdown after it.
class SilentAudio
{
public:
    SilentAudio() { audio_init(audio::init_silent_output); }
    ~SilentAudio() { audio_shutdown(); }
    SilentAudio(const SilentAudio&) = delete;
    SilentAudio& operator=(const SilentAudio&) = delete;

    // Moves the silent clock on, then runs the frame's audio update.
    void play_for(double seconds) const
    {
        audio_state().core_system.advance_clock(seconds);
        audio_update();
    }
};
