// The audio layer's private state, shared by the sources in source/ and not for the layer's
// callers (they include audio_layer.h). Every object lives in one table of the process-wide
// registry under an id that is never reused, so a handle to an object that is gone finds nothing
// instead of freed memory. The helpers are grouped by the source that defines them, in the order
// of audio_layer.h: the core system and its channel groups, sounds, channels, the outputs, then
// the studio side (banks and events, instances, the studio system).
#pragma once

#include "engine/audio/backend/audio_layer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace audio
{
using Clock = std::chrono::steady_clock;

struct SystemState
{
    bool initialized = false;
    int max_channels = 0;
    Output output = Output::not_opened;
    bool manual_clock = false; // the silent device asked for: time moves only through advance_clock
    Clock::time_point last_update{};
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    uint64_t master = 0;
    // Listener 0.
    glm::vec3 listener_position{0.0f};
    glm::vec3 listener_velocity{0.0f};
    glm::vec3 listener_forward{0.0f};
    glm::vec3 listener_up{0.0f};
};

struct GroupState
{
    uint64_t system = 0;
    uint64_t parent = 0; // 0 for the master group
    float volume = 1.0f;
};

struct SoundState
{
    uint64_t system = 0;
    unsigned mode = mode_default;
    double length = 0.0; // seconds
    ALuint buffer = 0;
    // On the silent device the decoded samples are kept for System::mix: interleaved 16-bit
    // frames of channels samples each, rate frames a second.
    std::vector<short> samples;
    int channels = 0;
    int rate = 0;
};

struct ChannelState
{
    uint64_t system = 0;
    uint64_t sound = 0;
    uint64_t group = 0;
    unsigned mode = mode_default;
    float volume = 1.0f;
    bool paused = false;
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    double elapsed = 0.0; // seconds played on the silent device
    // A fade-out in progress: the gain falls from full to 0 over fade_total seconds of the
    // channel's clock; fade_left seconds remain. No fade while fade_total is 0.
    double fade_total = 0.0;
    double fade_left = 0.0;
    ALuint source = 0;
};

struct StudioState
{
    uint64_t core = 0;
};

// One sound an event plays, as its bank lists it.
struct LayerData
{
    uint64_t sound = 0; // 0 when the file could not be read: the layer stays silent
    float volume = 1.0f;
    bool loop = false;
    int volume_parameter = -1; // the parameter that scales the volume, or -1
    float at_minimum = 1.0f;   // the scale at the parameter's minimum
    float at_maximum = 1.0f;   // and at its maximum, linear in between
};

struct DescriptionState
{
    uint64_t studio = 0;
    uint64_t bank = 0;
    std::string path;
    bool spatial = false;
    float fade_out = 0.0f; // seconds a stop that allows a fade-out takes; 0 stops at once
    std::vector<ParameterDescription> parameters;
    std::vector<LayerData> layers;
};

struct BankState
{
    uint64_t studio = 0;
    std::string path;
    std::vector<uint64_t> events; // in file order
    std::vector<uint64_t> sounds; // the decoded layer sounds, freed with the bank
};

struct InstanceState
{
    uint64_t studio = 0;
    uint64_t description = 0;
    std::vector<float> values;      // one per parameter
    std::vector<uint64_t> channels; // one per layer; 0 when that layer does not play
    Attributes3D attributes;
    bool released = false;
};

struct Registry
{
    uint64_t next_id = 1;
    std::unordered_map<uint64_t, SystemState> systems;
    std::unordered_map<uint64_t, StudioState> studios;
    std::unordered_map<uint64_t, GroupState> groups;
    std::unordered_map<uint64_t, SoundState> sounds;
    // Ordered by id, so the first entry of a system is its oldest channel.
    std::vector<std::pair<uint64_t, ChannelState>> channels;
    // Ordered by id: banks in load order, descriptions and instances in creation order.
    std::map<uint64_t, BankState> banks;
    std::map<uint64_t, DescriptionState> descriptions;
    std::map<uint64_t, InstanceState> instances;
};

// ---- Lookups (core_system.cpp) ------------------------------------------------------------

// The process-wide registry, made on first use.
Registry& registry();

template <typename Map>
auto* find_in(Map& map, uint64_t id)
{
    const auto found = map.find(id);
    return found == map.end() ? nullptr : &found->second;
}

// The number of entries (id, state) of a registry list or map whose state satisfies counted.
template <typename Entries, typename Predicate>
int count_states(const Entries& entries, Predicate counted)
{
    return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                          [&](const auto& entry) { return counted(entry.second); }));
}

// A getter over an object's state record (null when the handle names nothing live): the result
// code of the checks, and the read value in out.
template <class State, class T, class Read>
Result read_state(const State* state, T* out, Read read)
{
    if (out == nullptr)
        return Result::invalid_param;
    if (state == nullptr)
        return Result::invalid_handle;
    *out = read(*state);
    return Result::ok;
}

// The initialized system of id, or null.
SystemState* live_system(uint64_t id);
// Why live_system(id) gave null: no such system, or one not initialized (yet or any more).
Result not_live_result(uint64_t id);
// True when candidate is group itself or one of the groups above it.
bool group_is_above(uint64_t candidate, uint64_t group);

// ---- Sounds (sounds.cpp) ------------------------------------------------------------------

// The whole file as 16-bit samples, at most two channels (more are mixed down to one).
struct Decoded
{
    std::vector<short> samples;
    int channels = 0;
    int rate = 0;
    sf_count_t frames = 0;
};

Result decode(const std::string& path, Decoded& out);

// ---- Channels (channels.cpp) --------------------------------------------------------------

// The live channel of a handle together with its system.
struct LiveChannel
{
    ChannelState* channel = nullptr;
    SystemState* system = nullptr;
};

// Both null when the channel is gone or its system is not initialized.
LiveChannel live_channel(uint64_t id);
// The channel of id whatever the state of its system, or null.
ChannelState* find_channel(uint64_t id);
// The gain of the channel's fade-out: 1 without one, falling to 0 at its end.
float fade_gain(const ChannelState& channel);
// The channel's volume times its fade gain and the volumes of its group and every group above.
float audibility_of(const ChannelState& channel);
// Forgets the channel, stopping and deleting its OpenAL source; nothing when it is gone.
void end_channel(uint64_t id);
// A paused channel never ends; on OpenAL its source has stopped, on the silent device a sound
// that does not loop has played its length.
bool has_ended(const SystemState& system, const ChannelState& channel);
// Ends every channel of the system that has_ended.
void end_finished_channels(uint64_t system_id);
// Moves the fades of the system's unpaused channels on by seconds: a fade that reaches 0 ends its
// channel, the others lower its gain.
void advance_fades(uint64_t system_id, double seconds);
// The silent device's clock: every unpaused channel of the system plays on by seconds, then the
// fades move on and the finished channels end.
void advance_channels(uint64_t system_id, double seconds);

// ---- The OpenAL and silent outputs (outputs.cpp) -------------------------------------------

// The OpenAL device is opened when the first sound is made. Without one the system goes on
// silently: the silent device's clock then follows real time, so sounds still end on time.
void open_output(SystemState& system);
// OpenAL keeps one current context per process; each call makes its system's current first.
bool use_openal(const SystemState& system);
// The channel's gain, looping and position on its OpenAL source; nothing on the silent device.
void apply_source(const SystemState& system, const ChannelState& channel);
// apply_source for every channel of the system (a group volume changed).
void apply_all_sources(uint64_t system_id);
// Stops and deletes the channel's OpenAL source, if it has one.
void delete_source(const SystemState* system, ChannelState& channel);
// Listener 0's position, velocity and orientation on OpenAL.
void apply_listener(const SystemState& system);

// ---- Banks and events (banks.cpp) ---------------------------------------------------------

// Reads the bank file at path, making the layers' sounds on core. Each warning names the file
// and, inside an event, the event; a wrong value is replaced by its default, so the rest of the
// bank still loads. A failure is returned with its warning already given.
Result read_bank(const std::string& path, System core, BankState& bank,
                 std::vector<DescriptionState>& events);
// Stops and frees the instances of the bank's events, then its events, sounds and the bank.
void free_bank(uint64_t id);

// ---- Instances (instances.cpp) ------------------------------------------------------------

// Released instances are kept until they stop, but their handles are stale at once.
InstanceState* live_instance(uint64_t id);
// True while some layer of the instance plays; ended channels are forgotten on the way.
bool instance_playing(InstanceState& instance);
// Lets every playing layer of the instance fade out over seconds and end then; a layer already
// fading keeps its own, sooner end.
void fade_out_instance(InstanceState& instance, double seconds);
// Stops every layer's channel at once.
void stop_instance(InstanceState& instance);
// Volume and position of every playing layer from the instance's values.
void apply_instance(const InstanceState& instance);

// ---- The studio system (studio_system.cpp) ------------------------------------------------

// The studio of id whose core system is initialized, or null.
StudioState* live_studio(uint64_t id);
} // namespace audio
