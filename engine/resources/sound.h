// Sound resource: an audio file of resources/ (wav, mp3, ogg or mpeg) opened as one sound of the
// audio layer, played by channel id through the audio system.
#pragma once

#include "engine/audio/backend/audio_layer.h"
#include "engine/reflection/type_name.h"
#include "engine/resources/resource.h"

class Sound : public Resource
{
public:
    using Resource::Resource;

    // Decodes the file at m_path through the audio system's core system. A file the layer cannot
    // open is reported ("Fmod Error, Error Code : N") and the sound still counts as loaded, with
    // no layer sound, so it is not tried again on every use.
    bool do_load() override;
    // Releases the layer sound (its channels stop) and leaves m_sound null. The sound playing as
    // the game's music (same name) refuses and stays loaded.
    bool do_unload() override;
    // Plays the sound once on a new channel of group index 0 (effects) or 1 (music) and gives the
    // channel id. A sound that is not loaded reports "Trying to play unloaded sound" and is tried
    // all the same; the id is given either way.
    int play(int group);

    // Null until a load succeeds and again after an unload.
    audio::Sound m_sound;
};
SPELL_CLASS(Sound)

// Whether a sound stays loaded when asked to unload: the one playing as the game's music does.
// Installed by the layer that knows the game's music (engine/core/source/game_link.cpp); null:
// every sound unloads.
extern bool (*sound_stays_loaded)(const Sound& sound);
