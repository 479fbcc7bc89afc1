// The audio system: the one place that talks to the audio layer. It owns the studio system and
// its core system, a parent channel group over one group for sound effects and one for music,
// and plays sounds under integer channel ids that the rest of the program keeps instead of layer
// channels. Ids count up from 0 and are not reused during a run; an id names a playing sound
// until the first audio_update that finds its channel ended.
#pragma once

#include "engine/audio/backend/audio_layer.h"

#include <glm/vec3.hpp>
#include <map>
#include <string>
#include <vector>

// The module's one state. Before audio_init (and after the shutdown) every handle is null.
struct AudioState
{
    audio::StudioSystem studio_system;
    audio::System core_system; // the studio system's core system
    int next_channel_id = 0;   // the id the next play_sound hands out
    // The sounds started by play_sound and not yet found finished.
    std::map<int, audio::Channel> channel_map;
    audio::ChannelGroup master_group;      // parent of the two groups below
    audio::ChannelGroup channel_groups[2]; // 0 sound effects, 1 music
};
AudioState& audio_state();

// Group indices of play_sound.
inline constexpr int channel_group_effects = 0;
inline constexpr int channel_group_music = 1;

// A result other than ok is reported as the error "Fmod Error, Error Code : " + its number; the
// caller goes on as if the call had succeeded.
void fmod_check(audio::Result result);

// Creates and initializes the studio system with 32 channels and builds the group tree. The
// engine passes no flags (OpenAL, opened with the first sound); tests pass init_silent_output.
void audio_init(unsigned core_flags = audio::init_normal);
// Forgets the ids whose channels have ended, then updates the studio system. Does nothing while
// there is no audio system.
void audio_update();
// Resets the ids to 0, forgets every channel, unloads the banks and releases the studio system
// with everything it made.
void audio_shutdown();

// Starts sound on a new channel of group index 0 (effects) or 1 (music) and gives its id. The id
// is given even when the sound could not play (the failure is reported); it is then not live.
int play_sound(audio::Sound sound, int group);
// Stops the channel of id; an id that is not live is ignored.
void stop_channel(int id);
// True while id names a playing sound.
bool channel_exists(int id);
// The four below warn "Channel ID was not valid" for an id that is not live.
void set_channel_position(int id, const glm::vec3& position);
void set_channel_volume(int id, float volume);
void set_channel_3d(int id);
void set_channel_loop(int id);

// The studio wrappers. Each reports a null handle as an error ("Bank was nullptr",
// "EventDescription was nullptr", "EventInstance was nullptr") and then returns without calling
// the layer: an empty list, an empty text or a null instance.

// The bank's event descriptions, in the bank's order.
std::vector<audio::EventDescription> get_bank_events(audio::Bank bank);
// The event's parameters, by index.
std::vector<audio::ParameterDescription> get_event_parameters(audio::EventDescription description);
// The event's path ("event:/...").
std::string get_event_path(audio::EventDescription description);
// A new instance of the event, not started; null when the layer refused.
audio::EventInstance create_event_instance(audio::EventDescription description);
void start_event_instance(audio::EventInstance instance);
// Stops with fade-out allowed.
void stop_event_instance(audio::EventInstance instance);
// The instance plays on to its end and is freed then; the handle must not be used again.
void release_event_instance(audio::EventInstance instance);
// Moves the instance to position; its velocity, forward and up keep their values.
void set_event_position(audio::EventInstance instance, const glm::vec3& position);
void set_event_parameter(audio::EventInstance instance, int index, float value);
// Releases *instance when it is not null and leaves it null.
void drop_event_instance(audio::EventInstance* instance);
