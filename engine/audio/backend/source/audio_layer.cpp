/*
 * Plays sounds, and events made of several sounds, through OpenAL or on a silent clock. Handles
 * carry an id that each call looks up in one registry; a stale id gives an error code. Sounds are
 * decoded whole, channels play them, and groups scale their gain up to a master group. A bank file
 * describes events, whose instances start one channel per layer. A system must be initialized
 * before it makes sounds, and update must be called regularly to move fades and sweep ended
 * channels. Nothing here takes a lock, so calls must not overlap between threads.
 */
#include "engine/audio/backend/audio_layer.h"

#include "engine/core/report.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <json/reader.h>
#include <json/value.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace audio
{
namespace
{
using Clock = std::chrono::steady_clock;

// Every object lives in one table of the process-wide registry under an id that is never reused,
// so a handle to an object that is gone finds nothing instead of freed memory.
struct SystemState
{
    bool initialized = false;
    int max_channels = 0;
    // Leaves not_opened once and then stays: initialize picks silent when asked to, otherwise
    // open_output settles on openal or silent with the first sound. Channels need a sound, so none
    // exists before this is settled.
    Output output = Output::not_opened;
    bool manual_clock = false; // the silent device asked for: time moves only through advance_clock
    // The moment up to which fades and the real-time silent clock have been moved. open_output
    // sets it, because measured from this default the first update would count all the time since
    // the clock's epoch as played.
    Clock::time_point last_update{};
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // The group made by initialize, 0 before that. New groups are hung below it, and a channel
    // started without a group plays in it.
    uint64_t master = 0;
    // Listener 0.
    glm::vec3 listener_position{0.0f};
    glm::vec3 listener_velocity{0.0f};
    glm::vec3 listener_forward{0.0f};
    glm::vec3 listener_up{0.0f};
};

// A node in a system's tree of volumes. Following parent leads up to the master group; add_group
// refuses links that would close a circle, so such a walk comes to an end.
struct GroupState
{
    uint64_t system = 0;
    uint64_t parent = 0; // 0 for the master group
    float volume = 1.0f;
};

// A decoded sound. With OpenAL the samples go into the buffer; on silent output they are dropped
// and the length is enough, since has_ended and get_position only compare it with the elapsed
// time.
struct SoundState
{
    uint64_t system = 0;
    // Holds just the loop and 3D bits, the starting mode of a new channel. Changing a channel's
    // mode later does not touch the sound.
    unsigned mode = mode_default;
    double length = 0.0; // seconds
    // Stays 0 on silent output. Sources refer to it, so it may be deleted only after the channels
    // of this sound have ended.
    ALuint buffer = 0;
};

// One use of a sound, playing or paused. Setters change this record first and apply_source then
// copies it to the source, so volume, mode and group behave the same with and without a device.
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
    // The OpenAL source owned by this channel, 0 on silent output. delete_source frees it, so a
    // channel must be removed through end_channel and not by erasing its entry alone.
    ALuint source = 0;
};

// The event side of the layer. Channels, sounds and groups belong to the core system named here,
// and an event can start only while that core is initialized.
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

// What a bank says about one event, shared by its instances. BankReader fills in the content;
// load_bank_file adds the studio and bank ids once the bank has its own.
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

// Owns its events and their sounds by id. free_bank follows these two lists, so a sound made for a
// layer has to be entered here or it would outlive the bank.
struct BankState
{
    uint64_t studio = 0;
    std::string path;
    std::vector<uint64_t> events; // in file order
    std::vector<uint64_t> sounds; // the decoded layer sounds, freed with the bank
};

// One playable copy of an event. values runs parallel to the description's parameters and channels
// parallel to its layers; create_instance sizes both, and later code uses the same index on either
// side.
struct InstanceState
{
    uint64_t studio = 0;
    uint64_t description = 0;
    std::vector<float> values;      // one per parameter
    std::vector<uint64_t> channels; // one per layer; 0 when that layer does not play
    Attributes3D attributes;
    // Set by release. It hides the record from live_instance while its layers play on, until
    // StudioSystem::update finds it silent and erases it.
    bool released = false;
};

// Holds the state behind the handles. Pointers to map entries survive the insertion of others, but
// adding or removing a channel may move the vector's entries, so a ChannelState pointer must not
// be kept across either.
struct Registry
{
    // Shared by all tables and starting at 1, which leaves 0 free to mean none: no parent, no
    // sound, no channel.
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

// The table is built on first use, so it is ready even for a call made while other static objects
// are still being set up.
Registry& registry()
{
    static Registry state;
    return state;
}

// Returns a pointer into the map, or null for an unknown id. The pointer holds until that entry is
// erased.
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

// A binary search, which works because new channels are appended with a fresh, higher id and
// erasing keeps the order. Inserting anywhere but at the end would break the lookup.
ChannelState* find_channel(uint64_t id)
{
    auto& channels = registry().channels;
    const auto found = std::lower_bound(channels.begin(), channels.end(), id,
                                        [](const auto& entry, uint64_t key) { return entry.first < key; });
    return found != channels.end() && found->first == id ? &found->second : nullptr;
}

// The initialized system of id, or null.
SystemState* live_system(uint64_t id)
{
    SystemState* system = find_in(registry().systems, id);
    return system != nullptr && system->initialized ? system : nullptr;
}

// OpenAL keeps one current context per process; each call makes its system's current first.
bool use_openal(const SystemState& system)
{
    // A false result also keeps callers away from OpenAL on a system without a context, so each
    // group of al calls in this code is placed behind this check.
    if (system.output != Output::openal)
        return false;
    if (alcGetCurrentContext() != system.context)
        alcMakeContextCurrent(system.context);
    return true;
}

// The share of full gain left in a fade: with fade_total 2 and fade_left 0.5 it is 0.25. A channel
// that is not fading gives 1, which also avoids a division by zero.
float fade_gain(const ChannelState& channel)
{
    return channel.fade_total > 0.0
               ? static_cast<float>(std::max(channel.fade_left, 0.0) / channel.fade_total)
               : 1.0f;
}

// Multiplies the channel's volume and fade by the volume of each group up to the master. Volume
// 0.8, half faded, in a group at 0.5 under a master at 1 gives 0.8 * 0.5 * 0.5 * 1 = 0.2.
float audibility_of(const ChannelState& channel)
{
    float level = channel.volume * fade_gain(channel);
    for (uint64_t group = channel.group; group != 0;)
    {
        const GroupState* state = find_in(registry().groups, group);
        if (state == nullptr)
            break;
        level *= state->volume;
        group = state->parent;
    }
    return level;
}

// Copies the whole record to the source: gain, looping and place. It neither starts nor pauses the
// source. Call it after any change to these values, otherwise getters and sound disagree.
void apply_source(const SystemState& system, const ChannelState& channel)
{
    if (!use_openal(system) || channel.source == 0)
        return;
    const bool spatial = (channel.mode & mode_3d) != 0;
    alSourcef(channel.source, AL_GAIN, audibility_of(channel));
    alSourcei(channel.source, AL_LOOPING, (channel.mode & mode_loop_normal) != 0 ? AL_TRUE : AL_FALSE);
    // A 2D sound is placed relative to the listener at distance zero, so it neither pans nor fades
    // as the listener moves. The channel keeps its stored position, which counts again if the mode
    // turns 3D.
    alSourcei(channel.source, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
    const glm::vec3 position = spatial ? channel.position : glm::vec3(0.0f);
    const glm::vec3 velocity = spatial ? channel.velocity : glm::vec3(0.0f);
    alSource3f(channel.source, AL_POSITION, position.x, position.y, position.z);
    alSource3f(channel.source, AL_VELOCITY, velocity.x, velocity.y, velocity.z);
}

// Needed after a change in the group tree, because a source knows only its final gain. It
// refreshes all channels of the system instead of working out which ones lie below the changed
// group.
void apply_all_sources(uint64_t system_id)
{
    const SystemState* system = find_in(registry().systems, system_id);
    if (system == nullptr)
        return;
    for (const auto& [id, channel] : registry().channels)
        if (channel.system == system_id)
            apply_source(*system, channel);
}

// Does nothing on a system without OpenAL. Clearing the id afterwards keeps a second call from
// deleting a source name that OpenAL may have handed out again.
void delete_source(const SystemState* system, ChannelState& channel)
{
    if (channel.source == 0 || system == nullptr || !use_openal(*system))
        return;
    alSourceStop(channel.source);
    alDeleteSources(1, &channel.source);
    channel.source = 0;
}

// The way a single channel leaves the registry: source first, then the entry. An unknown id is
// ignored, so callers may pass ids that have ended meanwhile. It shifts later entries, so never
// call it while looping over the channel list.
void end_channel(uint64_t id)
{
    auto& channels = registry().channels;
    const auto found =
        std::find_if(channels.begin(), channels.end(), [id](const auto& e) { return e.first == id; });
    if (found == channels.end())
        return;
    delete_source(find_in(registry().systems, found->second.system), found->second);
    channels.erase(found);
}

// Tells whether a channel is done, without removing it. OpenAL is asked for the source's state; on
// silent output the elapsed time is compared with the sound's length.
bool has_ended(const SystemState& system, const ChannelState& channel)
{
    // A paused channel has not ended, whatever its source says. A source made for a paused start
    // has not been played yet and must survive until it is.
    if (channel.paused)
        return false;
    if (system.output == Output::openal && channel.source != 0 && use_openal(system))
    {
        ALint state = AL_STOPPED;
        alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
        return state == AL_STOPPED;
    }
    if (system.output == Output::openal)
        return true; // a channel without a source was never heard
    // A loop on the silent device has no end of its own. Otherwise a 2 second sound ends once
    // elapsed reaches 2.0, and a sound of length zero ends at the first check.
    const SoundState* sound = find_in(registry().sounds, channel.sound);
    return (channel.mode & mode_loop_normal) == 0 && (sound == nullptr || channel.elapsed >= sound->length);
}

// Sweeps out channels that played to their end, so that they stop taking up places in
// max_channels.
void end_finished_channels(uint64_t system_id)
{
    const SystemState* system = find_in(registry().systems, system_id);
    if (system == nullptr)
        return;
    // Ids are collected first because end_channel erases from the very vector this loop walks.
    std::vector<uint64_t> ended;
    for (const auto& [id, channel] : registry().channels)
        if (channel.system == system_id && has_ended(*system, channel))
            ended.push_back(id);
    for (uint64_t id : ended)
        end_channel(id);
}

// Moves the fades of the system's unpaused channels on by seconds: a fade that reaches 0 ends its
// channel, the others lower its gain.
void advance_fades(uint64_t system_id, double seconds)
{
    const SystemState* system = find_in(registry().systems, system_id);
    if (system == nullptr)
        return;
    std::vector<uint64_t> faded;
    for (auto& [id, channel] : registry().channels)
    {
        if (channel.system != system_id || channel.paused || channel.fade_total <= 0.0)
            continue;
        // With fade_total 0.5 and fade_left 0.3, a step of 0.1 leaves 0.2 and a gain factor of
        // 0.4. A step longer than the rest ends the channel, so the gain never goes below zero.
        channel.fade_left -= seconds;
        if (channel.fade_left <= 0.0)
            faded.push_back(id);
        else
            apply_source(*system, channel);
    }
    for (uint64_t id : faded)
        end_channel(id);
}

// One step of the silent clock. Paused channels stand still, both in playing time and in fading.
// Time is added before the sweep, so a sound whose length is reached in this step is removed in
// the same step.
void advance_channels(uint64_t system_id, double seconds)
{
    for (auto& [id, channel] : registry().channels)
        if (channel.system == system_id && !channel.paused)
            channel.elapsed += seconds;
    advance_fades(system_id, seconds);
    end_finished_channels(system_id);
}

// Copies the stored listener to OpenAL. Before a device is open it does nothing and the values
// wait in the system; open_output calls it again so they are not lost.
void apply_listener(const SystemState& system)
{
    if (!use_openal(system))
        return;
    alListener3f(AL_POSITION, system.listener_position.x, system.listener_position.y,
                 system.listener_position.z);
    alListener3f(AL_VELOCITY, system.listener_velocity.x, system.listener_velocity.y,
                 system.listener_velocity.z);
    // OpenAL needs two directions; a listener that was never turned keeps OpenAL's own.
    if (system.listener_forward == glm::vec3(0.0f) || system.listener_up == glm::vec3(0.0f))
        return;
    // OpenAL expects the forward vector first and the up vector after it, in one array of six.
    const ALfloat orientation[6] = {system.listener_forward.x, system.listener_forward.y,
                                    system.listener_forward.z, system.listener_up.x,
                                    system.listener_up.y,      system.listener_up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

// The OpenAL device is opened when the first sound is made. Without one the system goes on
// silently: the silent device's clock then follows real time, so sounds still end on time.
void open_output(SystemState& system)
{
    if (system.output != Output::not_opened)
        return;
    // A null name asks for the default device. Each later step runs only if the one before it
    // succeeded, so a failure at any point falls through to the clean-up below.
    system.device = alcOpenDevice(nullptr);
    if (system.device != nullptr)
        system.context = alcCreateContext(system.device, nullptr);
    if (system.context != nullptr && alcMakeContextCurrent(system.context))
    {
        // Must be set before apply_listener, which goes through use_openal and would do nothing
        // while the output still reads not_opened.
        system.output = Output::openal;
        system.last_update = Clock::now(); // fades follow real time
        apply_listener(system);
        return;
    }
    // Reached with a context only when it could not be made current. The context has to go before
    // its device, as a device cannot be closed while it still has contexts.
    if (system.context != nullptr)
        alcDestroyContext(system.context);
    if (system.device != nullptr)
        alcCloseDevice(system.device);
    system.device = nullptr;
    system.context = nullptr;
    // The choice is final: later sounds find the output settled and do not try the device again.
    system.output = Output::silent;
    system.manual_clock = false;
    system.last_update = Clock::now();
    report_warning("No sound device could be opened; sounds play silently");
}

// The whole file as 16-bit samples, at most two channels (more are mixed down to one).
struct Decoded
{
    std::vector<short> samples;
    int channels = 0;
    int rate = 0;
    sf_count_t frames = 0;
};

// Reads a file completely into out, which is filled only on success. A missing file and one that
// cannot be decoded give different codes. The file handle is closed on each path after the open.
Result decode(const std::string& path, Decoded& out)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return Result::file_not_found;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return Result::file_bad;
    if (info.channels < 1 || info.samplerate < 1)
    {
        sf_close(file);
        return Result::file_bad;
    }
    // The frame count of compressed files is an estimate: read until the decoder stops.
    std::vector<short> frames;
    // Room for 4096 frames, a frame being one sample per channel. sf_readf_short counts in frames
    // too, so a read of 100 stereo frames yields 200 samples to append.
    std::vector<short> chunk(4096 * static_cast<size_t>(info.channels));
    for (sf_count_t read; (read = sf_readf_short(file, chunk.data(), 4096)) > 0;)
        frames.insert(frames.end(), chunk.begin(), chunk.begin() + read * info.channels);
    // A read that returns zero may mean the end or an error, so the error state decides. It must
    // be asked for before the file is closed.
    const bool failed = sf_error(file) != SF_ERR_NO_ERROR;
    sf_close(file);
    if (failed)
        return Result::file_bad;
    out.rate = info.samplerate;
    // Counted from what was really read, not taken from the header. The sound's length in seconds
    // is derived from this number.
    out.frames = static_cast<sf_count_t>(frames.size()) / info.channels;
    if (info.channels <= 2)
    {
        out.channels = info.channels;
        out.samples = std::move(frames);
        return Result::ok;
    }
    out.channels = 1;
    out.samples.resize(static_cast<size_t>(out.frames));
    for (sf_count_t frame = 0; frame < out.frames; ++frame)
    {
        // Averages the channels of one frame. The sum is kept in an int because adding 16-bit
        // samples can leave their range: six channels at 20000 sum to 120000, and dividing by 6
        // gives 20000 again.
        int sum = 0;
        for (int c = 0; c < info.channels; ++c)
            sum += frames[static_cast<size_t>(frame * info.channels + c)];
        out.samples[static_cast<size_t>(frame)] = static_cast<short>(sum / info.channels);
    }
    return Result::ok;
}

// Walks from group up to the master and reports whether candidate is met. The walk starts at group
// itself, so a group counts as above itself, which lets add_group refuse to put a group inside
// itself.
bool group_is_above(uint64_t candidate, uint64_t group)
{
    for (uint64_t at = group; at != 0;)
    {
        if (at == candidate)
            return true;
        const GroupState* state = find_in(registry().groups, at);
        at = state == nullptr ? 0 : state->parent;
    }
    return false;
}

// The live channel of a handle together with its system.
struct LiveChannel
{
    ChannelState* channel = nullptr;
    SystemState* system = nullptr;
};

// Both pointers are set or both are null, so callers need to test only channel. They must be
// fetched anew after anything that adds or ends a channel.
LiveChannel live_channel(uint64_t id)
{
    ChannelState* channel = find_channel(id);
    if (channel == nullptr)
        return {};
    SystemState* system = live_system(channel->system);
    return system == nullptr ? LiveChannel{} : LiveChannel{channel, system};
}

// A getter over an object's state record (null when the handle names nothing live): the result
// code of the checks, and the read value in out.
template <class State, class T, class Read>
Result read_state(const State* state, T* out, Read read)
{
    // A null out is reported before a dead handle, and on either failure out is left as it was.
    if (out == nullptr)
        return Result::invalid_param;
    if (state == nullptr)
        return Result::invalid_handle;
    *out = read(*state);
    return Result::ok;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// ChannelGroup

Result ChannelGroup::add_group(ChannelGroup child) const
{
    GroupState* self = find_in(registry().groups, m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    GroupState* added = find_in(registry().groups, child.m_id);
    // A parent of 0 marks the master group, which has to stay at the root. The last test refuses a
    // child that already lies above this group; otherwise the upward walk in audibility_of would
    // never end.
    if (added == nullptr || added->system != self->system || added->parent == 0 ||
        group_is_above(child.m_id, m_id))
        return Result::invalid_param; // foreign, the master group, or a cycle
    added->parent = m_id;
    // Moving a group changes the product of volumes for the channels below it, so their gains are
    // sent out again.
    apply_all_sources(self->system);
    return Result::ok;
}

Result ChannelGroup::get_parent(ChannelGroup* parent) const
{
    if (parent == nullptr)
        return Result::invalid_param;
    const GroupState* self = find_in(registry().groups, m_id);
    *parent = ChannelGroup(self == nullptr ? 0 : self->parent);
    return self == nullptr ? Result::invalid_handle : Result::ok;
}

Result ChannelGroup::set_volume(float volume) const
{
    GroupState* self = find_in(registry().groups, m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    // Negative volumes become 0, but there is no upper limit here, so a group may also amplify the
    // level computed for its channels.
    self->volume = std::max(volume, 0.0f);
    apply_all_sources(self->system);
    return Result::ok;
}

Result ChannelGroup::get_volume(float* volume) const
{
    return read_state(find_in(registry().groups, m_id), volume,
                      [](const GroupState& self) { return self.volume; });
}

// ---------------------------------------------------------------------------------------------
// Sound

Result Sound::release() const
{
    SoundState* self = find_in(registry().sounds, m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    // The channels go first: OpenAL refuses to delete a buffer that is still attached to a source.
    // Their ids are gathered beforehand because ending a channel changes the list.
    std::vector<uint64_t> playing;
    for (const auto& [id, channel] : registry().channels)
        if (channel.sound == m_id)
            playing.push_back(id);
    for (uint64_t id : playing)
        end_channel(id);
    const SystemState* system = find_in(registry().systems, self->system);
    if (self->buffer != 0 && system != nullptr && use_openal(*system))
        alDeleteBuffers(1, &self->buffer);
    registry().sounds.erase(m_id);
    return Result::ok;
}

Result Sound::get_length(unsigned* milliseconds) const
{
    // Adding 0.5 before the cut rounds to the nearest millisecond: 0.0626 seconds is 62.6, becomes
    // 63.1 and is returned as 63.
    return read_state(find_in(registry().sounds, m_id), milliseconds,
                      [](const SoundState& self)
                      { return static_cast<unsigned>(self.length * 1000.0 + 0.5); });
}

// ---------------------------------------------------------------------------------------------
// Channel

Result Channel::stop() const
{
    if (live_channel(m_id).channel == nullptr)
        return Result::invalid_handle;
    end_channel(m_id);
    return Result::ok;
}

// Not a pure getter: a channel found to have ended is removed. That call still returns ok with
// false, while the next one on the same handle returns invalid_handle. A paused channel counts as
// playing.
Result Channel::is_playing(bool* playing) const
{
    if (playing == nullptr)
        return Result::invalid_param;
    *playing = false;
    const LiveChannel live = live_channel(m_id);
    if (live.channel == nullptr)
        return Result::invalid_handle;
    if (has_ended(*live.system, *live.channel))
    {
        end_channel(m_id);
        return Result::ok;
    }
    *playing = true;
    return Result::ok;
}

Result Channel::set_paused(bool paused) const
{
    const LiveChannel live = live_channel(m_id);
    if (live.channel == nullptr)
        return Result::invalid_handle;
    // Not just a shortcut: alSourcePlay on a source that is already playing starts it again from
    // the beginning, so unpausing twice would be heard as a restart.
    if (live.channel->paused == paused)
        return Result::ok;
    live.channel->paused = paused;
    if (live.channel->source != 0 && use_openal(*live.system))
    {
        if (paused)
            alSourcePause(live.channel->source);
        else
            alSourcePlay(live.channel->source);
    }
    return Result::ok;
}

Result Channel::get_paused(bool* paused) const
{
    return read_state(live_channel(m_id).channel, paused,
                      [](const ChannelState& channel) { return channel.paused; });
}

Result Channel::set_volume(float volume) const
{
    const LiveChannel live = live_channel(m_id);
    if (live.channel == nullptr)
        return Result::invalid_handle;
    live.channel->volume = std::max(volume, 0.0f);
    apply_source(*live.system, *live.channel);
    return Result::ok;
}

Result Channel::get_volume(float* volume) const
{
    return read_state(live_channel(m_id).channel, volume,
                      [](const ChannelState& channel) { return channel.volume; });
}

Result Channel::get_audibility(float* audibility) const
{
    // Unlike get_volume this includes the fade and the group volumes. It is computed from the
    // records, not read from OpenAL, and leaves out distance.
    return read_state(live_channel(m_id).channel, audibility,
                      [](const ChannelState& channel) { return audibility_of(channel); });
}

Result Channel::set_channel_group(ChannelGroup group) const
{
    const LiveChannel live = live_channel(m_id);
    if (live.channel == nullptr)
        return Result::invalid_handle;
    const GroupState* target = find_in(registry().groups, group.id());
    // An unknown group, the empty handle included, or one of another system is refused, so a
    // channel's upward walk stays within its own system.
    if (target == nullptr || target->system != live.channel->system)
        return Result::invalid_param;
    live.channel->group = group.id();
    apply_source(*live.system, *live.channel);
    return Result::ok;
}

Result Channel::get_channel_group(ChannelGroup* group) const
{
    if (group == nullptr)
        return Result::invalid_param;
    const LiveChannel live = live_channel(m_id);
    *group = ChannelGroup(live.channel == nullptr ? 0 : live.channel->group);
    return live.channel == nullptr ? Result::invalid_handle : Result::ok;
}

Result Channel::set_mode(unsigned mode) const
{
    const LiveChannel live = live_channel(m_id);
    if (live.channel == nullptr)
        return Result::invalid_handle;
    // Changes only what the mode names: without a loop flag looping stays as it is, and likewise
    // for 2D and 3D. Clearing comes before setting, so if both flags of a pair are given, looping
    // or 3D wins.
    unsigned& current = live.channel->mode;
    if ((mode & mode_loop_off) != 0)
        current &= ~mode_loop_normal;
    if ((mode & mode_loop_normal) != 0)
        current |= mode_loop_normal;
    if ((mode & mode_2d) != 0)
        current &= ~mode_3d;
    if ((mode & mode_3d) != 0)
        current |= mode_3d;
    apply_source(*live.system, *live.channel);
    return Result::ok;
}

Result Channel::get_mode(unsigned* mode) const
{
    return read_state(live_channel(m_id).channel, mode,
                      [](const ChannelState& channel) { return channel.mode; });
}

Result Channel::set_3d_attributes(const glm::vec3* position, const glm::vec3* velocity) const
{
    const LiveChannel live = live_channel(m_id);
    if (live.channel == nullptr)
        return Result::invalid_handle;
    // A null pointer leaves that value alone, so position and velocity can be set separately. Both
    // are stored for a 2D channel too, though apply_source does not use them there.
    if (position != nullptr)
        live.channel->position = *position;
    if (velocity != nullptr)
        live.channel->velocity = *velocity;
    apply_source(*live.system, *live.channel);
    return Result::ok;
}

Result Channel::get_3d_attributes(glm::vec3* position, glm::vec3* velocity) const
{
    const LiveChannel live = live_channel(m_id);
    if (live.channel == nullptr)
        return Result::invalid_handle;
    if (position != nullptr)
        *position = live.channel->position;
    if (velocity != nullptr)
        *velocity = live.channel->velocity;
    return Result::ok;
}

// With OpenAL the offset comes from the source. On the silent device it is worked out from
// elapsed, which keeps growing across loops and can run past the end of the sound.
Result Channel::get_position(unsigned* milliseconds) const
{
    if (milliseconds == nullptr)
        return Result::invalid_param;
    const LiveChannel live = live_channel(m_id);
    if (live.channel == nullptr)
        return Result::invalid_handle;
    double seconds = live.channel->elapsed;
    if (live.channel->source != 0 && use_openal(*live.system))
    {
        ALfloat offset = 0.0f;
        alGetSourcef(live.channel->source, AL_SEC_OFFSET, &offset);
        seconds = offset;
    }
    else if (const SoundState* sound = find_in(registry().sounds, live.channel->sound); sound != nullptr)
    {
        const bool loops = (live.channel->mode & mode_loop_normal) != 0 && sound->length > 0.0;
        // For a 2 second sound with 5.5 seconds elapsed, a loop stands at 1.5 seconds, or 1500 ms.
        // Without looping the position is held at the length. The test for a positive length above
        // keeps fmod from dividing by zero.
        seconds = loops ? std::fmod(seconds, sound->length) : std::min(seconds, sound->length);
    }
    *milliseconds = static_cast<unsigned>(seconds * 1000.0);
    return Result::ok;
}

// ---------------------------------------------------------------------------------------------
// System

Result System::create(System* system)
{
    if (system == nullptr)
        return Result::invalid_param;
    const uint64_t id = registry().next_id++;
    registry().systems.emplace(id, SystemState{});
    *system = System(id);
    return Result::ok;
}

// Settles the channel limit and creates the master group. It opens no device, since that waits for
// the first sound. Checks come before any change, so after a refused call initialize can be tried
// again with other values.
Result System::initialize(int max_channels, unsigned flags) const
{
    SystemState* self = find_in(registry().systems, m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    if (self->initialized)
        return Result::already_initialized;
    // Flag bits other than init_silent_output are refused instead of being ignored.
    if (max_channels < 1 || max_channels > 4095 || (flags & ~init_silent_output) != 0)
        return Result::invalid_param;
    self->initialized = true;
    self->max_channels = max_channels;
    if ((flags & init_silent_output) != 0)
    {
        self->output = Output::silent;
        // From here update leaves time alone and advance_clock alone moves it, so the length of a
        // frame has no influence on what plays.
        self->manual_clock = true;
    }
    const uint64_t master = registry().next_id++;
    // Parent 0 makes this the root of the volume tree and also keeps add_group from moving it.
    registry().groups.emplace(master, GroupState{m_id, 0, 1.0f});
    self->master = master;
    return Result::ok;
}

// Tears down in order of dependence: channels with their sources, then sound buffers, groups,
// context and device. The system's record goes last, because ending channels and use_openal still
// look at it.
Result System::release() const
{
    SystemState* self = find_in(registry().systems, m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    Registry& all = registry();
    std::vector<uint64_t> owned;
    for (const auto& [id, channel] : all.channels)
        if (channel.system == m_id)
            owned.push_back(id);
    for (uint64_t id : owned)
        end_channel(id);
    for (auto it = all.sounds.begin(); it != all.sounds.end();)
    {
        if (it->second.system != m_id)
        {
            ++it;
            continue;
        }
        if (it->second.buffer != 0 && use_openal(*self))
            alDeleteBuffers(1, &it->second.buffer);
        it = all.sounds.erase(it);
    }
    std::erase_if(all.groups, [this](const auto& entry) { return entry.second.system == m_id; });
    if (self->context != nullptr)
    {
        // A context must not be current while it is destroyed, so it is let go first. A current
        // context that belongs to another system is left in place.
        if (alcGetCurrentContext() == self->context)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(self->context);
    }
    if (self->device != nullptr)
        alcCloseDevice(self->device);
    all.systems.erase(m_id);
    return Result::ok;
}

// Moves time on and sweeps ended channels. On the real-time silent device it advances playing time
// and fades; with OpenAL the library plays by itself and only fades need moving; with a manual
// clock it only sweeps.
Result System::update() const
{
    SystemState* self = find_in(registry().systems, m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    if (!self->initialized)
        return Result::not_initialized;
    if (self->output == Output::silent && !self->manual_clock)
    {
        const Clock::time_point now = Clock::now();
        // This call already sweeps ended channels, which is why the branch returns without
        // reaching the sweep below.
        advance_channels(m_id, std::chrono::duration<double>(now - self->last_update).count());
        self->last_update = now;
        return Result::ok;
    }
    if (self->output == Output::openal)
    {
        const Clock::time_point now = Clock::now();
        advance_fades(m_id, std::chrono::duration<double>(now - self->last_update).count());
        // Set on each update, even with no fade running. Otherwise a later fade would be charged
        // for all the time since the clock was last read.
        self->last_update = now;
    }
    end_finished_channels(m_id);
    return Result::ok;
}

Result System::get_output(Output* output) const
{
    return read_state(find_in(registry().systems, m_id), output,
                      [](const SystemState& self) { return self.output; });
}

// Moves the silent device's time by hand. Ended channels are removed before it returns, so no
// update is needed for the step to take effect. With OpenAL it is unsupported, as playing time is
// then not ours to move.
Result System::advance_clock(double seconds) const
{
    const SystemState* self = live_system(m_id);
    if (self == nullptr)
        return find_in(registry().systems, m_id) == nullptr ? Result::invalid_handle
                                                            : Result::not_initialized;
    if (self->output != Output::silent)
        return Result::unsupported;
    // Written as a negated comparison so that NaN is refused along with negative numbers; every
    // comparison with NaN is false.
    if (!(seconds >= 0.0))
        return Result::invalid_param;
    advance_channels(m_id, seconds);
    return Result::ok;
}

// Decodes first and opens the device only afterwards, so a file that cannot be read never causes a
// device to be opened. The handle is reset early and stays empty on every later failure.
Result System::create_sound(const std::string& path, unsigned mode, Sound* sound) const
{
    if (sound == nullptr)
        return Result::invalid_param;
    *sound = Sound();
    SystemState* self = find_in(registry().systems, m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    if (!self->initialized)
        return Result::not_initialized;
    Decoded decoded;
    if (const Result result = decode(path, decoded); result != Result::ok)
        return result;
    open_output(*self);
    SoundState state;
    state.system = m_id;
    // Other bits are dropped: without the loop bit a sound plays once, and without the 3D bit it
    // is 2D, so the opposite flags need no storage.
    state.mode = mode & (mode_loop_normal | mode_3d);
    // Frames and not samples: 88200 stereo samples are 44100 frames, which at a rate of 44100 last
    // one second. decode has already refused rates below 1.
    state.length = static_cast<double>(decoded.frames) / decoded.rate;
    if (use_openal(*self))
    {
        // Clears an error left by an earlier call, so the check below speaks only about making and
        // filling this buffer.
        alGetError();
        alGenBuffers(1, &state.buffer);
        // The size is given in bytes. These two formats are enough because decode delivers one or
        // two channels. OpenAL places only mono buffers in space, so a stereo file is not
        // positioned even in 3D mode.
        alBufferData(state.buffer, decoded.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                     decoded.samples.data(), static_cast<ALsizei>(decoded.samples.size() * sizeof(short)),
                     decoded.rate);
        if (alGetError() != AL_NO_ERROR)
        {
            if (state.buffer != 0)
                alDeleteBuffers(1, &state.buffer);
            return Result::output_failed;
        }
    }
    const uint64_t id = registry().next_id++;
    registry().sounds.emplace(id, state);
    *sound = Sound(id);
    return Result::ok;
}

Result System::create_channel_group(ChannelGroup* group) const
{
    if (group == nullptr)
        return Result::invalid_param;
    *group = ChannelGroup();
    const SystemState* self = live_system(m_id);
    if (self == nullptr)
        return find_in(registry().systems, m_id) == nullptr ? Result::invalid_handle
                                                            : Result::not_initialized;
    const uint64_t id = registry().next_id++;
    // A new group starts right under the master at full volume; add_group can move it deeper
    // afterwards.
    registry().groups.emplace(id, GroupState{m_id, self->master, 1.0f});
    *group = ChannelGroup(id);
    return Result::ok;
}

Result System::get_master_channel_group(ChannelGroup* group) const
{
    if (group == nullptr)
        return Result::invalid_param;
    const SystemState* self = live_system(m_id);
    *group = ChannelGroup(self == nullptr ? 0 : self->master);
    if (self == nullptr)
        return find_in(registry().systems, m_id) == nullptr ? Result::invalid_handle
                                                            : Result::not_initialized;
    return Result::ok;
}

// Starts a channel for a sound of this system. A null group handle means the master group. The
// mode is copied from the sound, and callers that want to adjust the channel before it is heard
// start it paused.
Result System::play_sound(Sound sound, ChannelGroup group, bool paused, Channel* channel) const
{
    if (channel == nullptr)
        return Result::invalid_param;
    *channel = Channel();
    SystemState* self = live_system(m_id);
    if (self == nullptr)
        return find_in(registry().systems, m_id) == nullptr ? Result::invalid_handle
                                                            : Result::not_initialized;
    const SoundState* data = find_in(registry().sounds, sound.id());
    if (data == nullptr || data->system != m_id)
        return Result::invalid_param;
    const uint64_t group_id = group ? group.id() : self->master;
    const GroupState* target = find_in(registry().groups, group_id);
    if (target == nullptr || target->system != m_id)
        return Result::invalid_param;

    // With every channel taken, the oldest channel that does not loop makes room.
    std::vector<std::pair<uint64_t, ChannelState>>& channels = registry().channels;
    const auto own = [this](const auto& entry) { return entry.second.system == m_id; };
    // Paused channels count as well, and so do ended ones that have not been swept yet.
    if (std::count_if(channels.begin(), channels.end(), own) >= self->max_channels)
    {
        const auto oldest = std::find_if(
            channels.begin(), channels.end(),
            [&](const auto& entry) { return own(entry) && (entry.second.mode & mode_loop_normal) == 0; });
        // Loops are never pushed out to make room. If every place is held by a loop the call fails
        // and nothing that plays is disturbed.
        if (oldest == channels.end())
            return Result::out_of_channels;
        end_channel(oldest->first);
    }

    ChannelState state;
    state.system = m_id;
    state.sound = sound.id();
    state.group = group_id;
    state.mode = data->mode;
    state.paused = paused;
    if (use_openal(*self))
    {
        alGetError();
        alGenSources(1, &state.source);
        if (alGetError() != AL_NO_ERROR)
            return Result::output_failed;
        // The order matters: buffer and settings are in place before alSourcePlay, so the sound
        // does not begin with a default gain or position.
        alSourcei(state.source, AL_BUFFER, static_cast<ALint>(data->buffer));
        apply_source(*self, state);
        if (!paused)
            alSourcePlay(state.source);
    }
    const uint64_t id = registry().next_id++;
    // The id is taken here, right before appending, and is higher than any in the list.
    // find_channel and the search for the oldest channel both rest on that order.
    channels.emplace_back(id, state);
    *channel = Channel(id);
    return Result::ok;
}

Result System::set_3d_listener_attributes(int listener, const glm::vec3* position, const glm::vec3* velocity,
                                          const glm::vec3* forward, const glm::vec3* up) const
{
    SystemState* self = live_system(m_id);
    if (self == nullptr)
        return find_in(registry().systems, m_id) == nullptr ? Result::invalid_handle
                                                            : Result::not_initialized;
    // There is one listener, number 0. Null pointers below leave their value unchanged.
    if (listener != 0)
        return Result::invalid_param;
    if (position != nullptr)
        self->listener_position = *position;
    if (velocity != nullptr)
        self->listener_velocity = *velocity;
    if (forward != nullptr)
        self->listener_forward = *forward;
    if (up != nullptr)
        self->listener_up = *up;
    apply_listener(*self);
    return Result::ok;
}

Result System::get_3d_listener_attributes(int listener, glm::vec3* position, glm::vec3* velocity,
                                          glm::vec3* forward, glm::vec3* up) const
{
    const SystemState* self = live_system(m_id);
    if (self == nullptr)
        return find_in(registry().systems, m_id) == nullptr ? Result::invalid_handle
                                                            : Result::not_initialized;
    if (listener != 0)
        return Result::invalid_param;
    if (position != nullptr)
        *position = self->listener_position;
    if (velocity != nullptr)
        *velocity = self->listener_velocity;
    if (forward != nullptr)
        *forward = self->listener_forward;
    if (up != nullptr)
        *up = self->listener_up;
    return Result::ok;
}

// Counts channel records, so paused channels are included, as are ended ones until update or
// is_playing removes them.
Result System::get_channels_playing(int* channels) const
{
    if (channels == nullptr)
        return Result::invalid_param;
    if (find_in(registry().systems, m_id) == nullptr)
        return Result::invalid_handle;
    *channels = count_states(registry().channels,
                             [this](const ChannelState& channel) { return channel.system == m_id; });
    return Result::ok;
}

// ---------------------------------------------------------------------------------------------
// Studio internals

namespace
{
// Both the studio record and an initialized core are required; the core can be released through
// its own handle while the studio record still exists.
StudioState* live_studio(uint64_t id)
{
    StudioState* studio = find_in(registry().studios, id);
    return studio != nullptr && live_system(studio->core) != nullptr ? studio : nullptr;
}

// Released instances are kept until they stop, but their handles are stale at once.
InstanceState* live_instance(uint64_t id)
{
    InstanceState* instance = find_in(registry().instances, id);
    return instance != nullptr && !instance->released ? instance : nullptr;
}

// True while some layer of the instance plays; ended channels are forgotten on the way.
bool instance_playing(InstanceState& instance)
{
    bool any = false;
    for (uint64_t& channel : instance.channels)
    {
        bool playing = false;
        // The result code is ignored on purpose: for a channel that is gone, playing simply stays
        // false and the id is cleared. The loop does not stop at the first hit, because it also
        // has to clear the ended ones.
        if (channel != 0)
            Channel(channel).is_playing(&playing);
        if (!playing)
            channel = 0;
        any = any || playing;
    }
    return any;
}

// Lets every playing layer of the instance fade out over seconds and end then; a layer already
// fading keeps its own, sooner end.
void fade_out_instance(InstanceState& instance, double seconds)
{
    for (uint64_t id : instance.channels)
    {
        const LiveChannel live = live_channel(id);
        if (live.channel == nullptr || live.channel->fade_total > 0.0)
            continue;
        // seconds must be above zero, as a fade_total of 0 means no fade and the channel would
        // play on. EventInstance::stop checks this before calling. The actual fading is done by
        // advance_fades.
        live.channel->fade_total = seconds;
        live.channel->fade_left = seconds;
    }
}

// Ends the layers at once and clears their ids. The instance itself remains and can be started
// again.
void stop_instance(InstanceState& instance)
{
    for (uint64_t& channel : instance.channels)
    {
        if (channel != 0)
            Channel(channel).stop();
        channel = 0;
    }
}

// Scales the layer's volume by the parameter's place in its range. Volume 0.5, range 0 to 10,
// value 2.5, scale 1 at the minimum and 0 at the maximum: t is 0.25, the scale 0.75 and the result
// 0.375.
float layer_volume(const LayerData& layer, const DescriptionState& event, const std::vector<float>& values)
{
    if (layer.volume_parameter < 0)
        return layer.volume;
    const ParameterDescription& parameter = event.parameters[static_cast<size_t>(layer.volume_parameter)];
    // Minimum and maximum may be equal, as BankReader only rules out a maximum below the minimum.
    // t is then 0, which avoids dividing by zero and uses the scale at the minimum.
    const float range = parameter.maximum - parameter.minimum;
    const float t = range > 0.0f
                        ? (values[static_cast<size_t>(layer.volume_parameter)] - parameter.minimum) / range
                        : 0.0f;
    return layer.volume * std::max(0.0f, layer.at_minimum + t * (layer.at_maximum - layer.at_minimum));
}

// Volume and position of every playing layer from the instance's values.
void apply_instance(const InstanceState& instance)
{
    const DescriptionState* event = find_in(registry().descriptions, instance.description);
    if (event == nullptr)
        return;
    // Index i means the same layer in both lists. Setting the volume here does not cancel a fade,
    // since the fade is a separate factor in audibility_of.
    for (size_t i = 0; i < instance.channels.size() && i < event->layers.size(); ++i)
    {
        const Channel channel(instance.channels[i]);
        if (!channel)
            continue;
        channel.set_volume(layer_volume(event->layers[i], *event, instance.values));
        channel.set_3d_attributes(&instance.attributes.position, &instance.attributes.velocity);
    }
}

// Frees a bank with everything made from it. Instances go first, as their link to the bank runs
// through the descriptions; then the descriptions, then the sounds, and last the record whose
// lists are being read.
void free_bank(uint64_t id)
{
    Registry& all = registry();
    BankState* bank = find_in(all.banks, id);
    if (bank == nullptr)
        return;
    for (auto it = all.instances.begin(); it != all.instances.end();)
    {
        // Instances do not store their bank, so it is found through the description. Released ones
        // that still play are stopped here as well.
        const DescriptionState* event = find_in(all.descriptions, it->second.description);
        if (event == nullptr || event->bank != id)
        {
            ++it;
            continue;
        }
        stop_instance(it->second);
        it = all.instances.erase(it);
    }
    for (uint64_t event : bank->events)
        all.descriptions.erase(event);
    for (uint64_t sound : bank->sounds)
        Sound(sound).release();
    all.banks.erase(id);
}

// Reads one bank file. Each warning names the file and, inside an event, the event; a wrong
// value is replaced by its default, so the rest of the bank still loads.
class BankReader
{
public:
    // core is the system that will own the layer sounds. m_where is the start of each warning, and
    // read narrows it to the event being handled.
    BankReader(const std::string& path, System core)
        : m_path(path), m_core(core), m_where("Bank file " + path)
    {
    }

    // The bank's events, or a failure with its warning already given.
    Result read(BankState& bank, std::vector<DescriptionState>& events)
    {
        std::ifstream file(m_path, std::ios::binary);
        if (!file)
            return Result::file_not_found;
        Json::CharReaderBuilder builder;
        Json::Value root;
        std::string errors;
        if (!Json::parseFromStream(builder, file, &root, &errors))
        {
            report_warning(m_where + " is not a bank: " + parse_error(errors));
            return Result::file_bad;
        }
        if (!root.isObject())
        {
            report_warning(m_where + " is not a bank: it does not hold a JSON object");
            return Result::file_bad;
        }
        const Json::Value& list = root["events"];
        // A bank without an events member is valid and simply empty. Only a member of another type
        // makes the file fail.
        if (!list.isNull() && !list.isArray())
        {
            report_warning(m_where + " is not a bank: \"events\" is not a list");
            return Result::file_bad;
        }
        for (Json::ArrayIndex i = 0; list.isArray() && i < list.size(); ++i)
        {
            // Reset for each entry, otherwise a warning about this one would still name the event
            // before it.
            m_where = "Bank file " + m_path;
            const Json::Value& entry = list[i];
            // Asking a value that is not an object for a member is an error in the JSON library,
            // so the null value stands in. It is not text, and the entry is left out by the test
            // below.
            const Json::Value& path = entry.isObject() ? entry["path"] : Json::Value::nullSingleton();
            if (!path.isString() || path.asString().empty())
            {
                warn("event " + std::to_string(i) + " has no \"path\" text and is left out");
                continue;
            }
            m_where += ", event " + path.asString();
            DescriptionState& event = events.emplace_back();
            event.path = path.asString();
            event.spatial = flag(entry, "3d", false);
            event.fade_out = number(entry, "fade_out", 0.0f);
            if (event.fade_out < 0.0f)
            {
                warn("\"fade_out\" is negative; 0 is used");
                event.fade_out = 0.0f;
            }
            // Parameters come before layers, because a layer's volume curve names a parameter and
            // is looked up among those already read.
            read_parameters(entry, event);
            read_layers(entry, event, bank);
        }
        return Result::ok;
    }

private:
    // The parser's report on one line: "Line 1, Column 13: Syntax error: ..." (its first error).
    static std::string parse_error(const std::string& text)
    {
        std::string line;
        std::istringstream lines(text);
        for (std::string part; std::getline(lines, part);)
        {
            // The parser spreads one error over several lines with leading spaces and an asterisk.
            // These are stripped and the pieces joined with a colon, until a second piece starting
            // with \"Line \" shows that the next error begins.
            const size_t start = part.find_first_not_of(" *");
            if (start == std::string::npos)
                continue;
            if (part.compare(start, 5, "Line ") == 0 && !line.empty())
                break; // the next error
            line += (line.empty() ? "" : ": ") + part.substr(start);
        }
        return line.empty() ? "it is not JSON" : line;
    }

    void warn(const std::string& what) const { report_warning(m_where + ": " + what); }

    // A stream prints 0.5 as 0.5, where std::to_string would write 0.500000 into the warning.
    static std::string number_text(float value)
    {
        std::ostringstream text;
        text << value;
        return text.str();
    }

    // A missing member, or null, gives the fallback silently; a value of the wrong kind gives it
    // with a warning. The result is always finite, which the range checks of the callers rely on.
    float number(const Json::Value& object, const char* key, float fallback) const
    {
        const Json::Value& value = object[key];
        if (value.isNull())
            return fallback;
        // A number past the float range (1e300) would become infinite: refused as well.
        if (!value.isNumeric() || !std::isfinite(static_cast<float>(value.asDouble())))
        {
            warn(std::string("\"") + key + "\" is not a number; " + number_text(fallback) + " is used");
            return fallback;
        }
        return static_cast<float>(value.asDouble());
    }

    // Accepts only JSON true and false. A number such as 1 is warned about and replaced by the
    // fallback.
    bool flag(const Json::Value& object, const char* key, bool fallback) const
    {
        const Json::Value& value = object[key];
        if (value.isNull())
            return fallback;
        if (!value.isBool())
        {
            warn(std::string("\"") + key + "\" is not true or false; " + (fallback ? "true" : "false") +
                 " is used");
            return fallback;
        }
        return value.asBool();
    }

    // A list member: its elements that are objects; anything else is warned about and skipped.
    std::vector<const Json::Value*> objects(const Json::Value& object, const char* key) const
    {
        std::vector<const Json::Value*> found;
        const Json::Value& list = object[key];
        if (list.isNull())
            return found;
        if (!list.isArray())
        {
            warn(std::string("\"") + key + "\" is not a list and is left out");
            return found;
        }
        for (Json::ArrayIndex i = 0; i < list.size(); ++i)
        {
            // The pointers lead into the parsed tree, so they are good only while read still holds
            // its root value.
            if (list[i].isObject())
                found.push_back(&list[i]);
            else
                warn(std::string("\"") + key + "\" element " + std::to_string(i) +
                     " is not an object and is left out");
        }
        return found;
    }

    void read_parameters(const Json::Value& entry, DescriptionState& event) const
    {
        for (const Json::Value* item : objects(entry, "parameters"))
        {
            const Json::Value& name = (*item)["name"];
            if (!name.isString() || name.asString().empty())
            {
                warn("a parameter without a \"name\" text is left out");
                continue;
            }
            ParameterDescription parameter;
            parameter.name = name.asString();
            // Taken from the current size, so indexes stay without gaps when a nameless parameter
            // is skipped. They must equal the position in the list, as values is indexed with
            // them.
            parameter.index = static_cast<int>(event.parameters.size());
            parameter.minimum = number(*item, "minimum", 0.0f);
            parameter.maximum = number(*item, "maximum", 1.0f);
            if (parameter.maximum < parameter.minimum)
            {
                warn("parameter " + parameter.name +
                     " has its maximum below its minimum; the maximum becomes " +
                     number_text(parameter.minimum));
                // Keeps minimum at or below maximum, which std::clamp requires both here and in
                // set_parameter_value_by_index.
                parameter.maximum = parameter.minimum;
            }
            const float fallback = parameter.minimum;
            parameter.default_value = number(*item, "default", fallback);
            const float held = std::clamp(parameter.default_value, parameter.minimum, parameter.maximum);
            if (held != parameter.default_value)
            {
                warn("parameter " + parameter.name + " has its default outside its range; " +
                     number_text(held) + " is used");
                parameter.default_value = held;
            }
            const float type = number(*item, "type", 0.0f);
            // A float past the int range has no int to become (its conversion is undefined).
            if (!(type >= -2147483648.0f && type < 2147483648.0f))
            {
                warn("parameter " + parameter.name + " has a \"type\" out of range; 0 is used");
                parameter.type = 0;
            }
            else
            {
                // The conversion cuts off the fraction: 2.5 becomes 2. Turning it back into a
                // float and comparing shows the loss, which is then reported.
                parameter.type = static_cast<int>(type);
                if (static_cast<float>(parameter.type) != type)
                    warn("parameter " + parameter.name + " has a \"type\" that is not a whole number; " +
                         std::to_string(parameter.type) + " is used");
            }
            event.parameters.push_back(parameter);
        }
    }

    int parameter_named(const DescriptionState& event, const std::string& name) const
    {
        // If two parameters share a name, the first one is found. Names are compared exactly.
        for (const ParameterDescription& parameter : event.parameters)
            if (parameter.name == name)
                return parameter.index;
        return -1;
    }

    // Makes one sound per layer, so this is where loading a bank may open the device. A file used
    // by two layers is decoded twice and gives two sounds.
    void read_layers(const Json::Value& entry, DescriptionState& event, BankState& bank) const
    {
        for (const Json::Value* item : objects(entry, "layers"))
        {
            const Json::Value& file = (*item)["sound"];
            if (!file.isString() || file.asString().empty())
            {
                warn("a layer without a \"sound\" file name is left out");
                continue;
            }
            LayerData layer;
            layer.loop = flag(*item, "loop", false);
            layer.volume = number(*item, "volume", 1.0f);
            if (layer.volume < 0.0f)
            {
                warn("layer " + file.asString() + " has a negative volume; 1 is used");
                layer.volume = 1.0f;
            }
            read_volume_curve(*item, event, layer, file.asString());

            // File names are relative to the folder of the bank, not to the working directory:
            // \"../sfx/a.wav\" in banks/world.json becomes sfx/a.wav.
            const std::string path =
                (std::filesystem::path(m_path).parent_path() / file.asString()).lexically_normal().string();
            Sound sound;
            // The sound is made with the default mode; looping and 3D are set on each channel when
            // an instance starts.
            const Result result = m_core.create_sound(path, mode_default, &sound);
            if (result == Result::ok)
            {
                layer.sound = sound.id();
                bank.sounds.push_back(sound.id());
            }
            else
                warn("sound file " + path + " cannot be read (code " +
                     std::to_string(static_cast<int>(result)) + "); the layer is silent");
            // Added even when its sound could not be made. Layer indexes therefore do not depend
            // on which sound files are present.
            event.layers.push_back(layer);
        }
    }

    // Reads how a parameter scales the layer's volume. Without a usable parameter the layer keeps
    // volume_parameter at -1 and its plain volume.
    void read_volume_curve(const Json::Value& item, const DescriptionState& event, LayerData& layer,
                           const std::string& file) const
    {
        const Json::Value& curve = item["volume_by"];
        if (curve.isNull())
            return;
        const Json::Value& name = curve.isObject() ? curve["parameter"] : Json::Value::nullSingleton();
        const int index = name.isString() ? parameter_named(event, name.asString()) : -1;
        if (index < 0)
        {
            warn("layer " + file + " has a \"volume_by\" without a parameter of the event; it is left out");
            return;
        }
        layer.volume_parameter = index;
        // Negative scales are raised to 0 without a warning, so every point on the line between
        // the two ends is zero or more.
        layer.at_minimum = std::max(0.0f, number(curve, "at_minimum", 1.0f));
        layer.at_maximum = std::max(0.0f, number(curve, "at_maximum", 1.0f));
    }

    std::string m_path;
    System m_core;
    mutable std::string m_where;
};
} // namespace

// ---------------------------------------------------------------------------------------------
// Bank

Result Bank::get_event_count(int* count) const
{
    return read_state(find_in(registry().banks, m_id), count,
                      [](const BankState& self) { return static_cast<int>(self.events.size()); });
}

Result Bank::get_event_list(EventDescription* list, int capacity, int* count) const
{
    // A null list is accepted with capacity 0. With more events than room, the first ones in file
    // order are written and count tells how many; get_event_count gives the full number.
    if ((list == nullptr && capacity > 0) || count == nullptr || capacity < 0)
        return Result::invalid_param;
    *count = 0;
    const BankState* self = find_in(registry().banks, m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    for (uint64_t event : self->events)
    {
        if (*count == capacity)
            break;
        list[(*count)++] = EventDescription(event);
    }
    return Result::ok;
}

Result Bank::get_path(std::string* path) const
{
    return read_state(find_in(registry().banks, m_id), path, [](const BankState& self) { return self.path; });
}

// Instances and event descriptions of this bank become stale with it, so later calls on those
// handles return invalid_handle.
Result Bank::unload() const
{
    if (find_in(registry().banks, m_id) == nullptr)
        return Result::invalid_handle;
    free_bank(m_id);
    return Result::ok;
}

// ---------------------------------------------------------------------------------------------
// EventDescription

Result EventDescription::get_path(std::string* path) const
{
    return read_state(find_in(registry().descriptions, m_id), path,
                      [](const DescriptionState& self) { return self.path; });
}

Result EventDescription::get_parameter_count(int* count) const
{
    return read_state(find_in(registry().descriptions, m_id), count,
                      [](const DescriptionState& self) { return static_cast<int>(self.parameters.size()); });
}

Result EventDescription::get_parameter_by_index(int index, ParameterDescription* parameter) const
{
    if (parameter == nullptr)
        return Result::invalid_param;
    const DescriptionState* self = find_in(registry().descriptions, m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    if (index < 0 || static_cast<size_t>(index) >= self->parameters.size())
        return Result::invalid_param;
    *parameter = self->parameters[static_cast<size_t>(index)];
    return Result::ok;
}

Result EventDescription::is_3d(bool* spatial) const
{
    return read_state(find_in(registry().descriptions, m_id), spatial,
                      [](const DescriptionState& self) { return self.spatial; });
}

Result EventDescription::create_instance(EventInstance* instance) const
{
    if (instance == nullptr)
        return Result::invalid_param;
    *instance = EventInstance();
    const DescriptionState* self = find_in(registry().descriptions, m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    // Starts out silent: parameters at their defaults, one empty channel slot per layer, no
    // channel taken. The directions are set here because a zero vector would be no direction at
    // all.
    InstanceState state;
    state.studio = self->studio;
    state.description = m_id;
    for (const ParameterDescription& parameter : self->parameters)
        state.values.push_back(parameter.default_value);
    state.channels.assign(self->layers.size(), 0);
    state.attributes.forward = glm::vec3(0.0f, 0.0f, 1.0f);
    state.attributes.up = glm::vec3(0.0f, 1.0f, 0.0f);
    const uint64_t id = registry().next_id++;
    registry().instances.emplace(id, std::move(state));
    *instance = EventInstance(id);
    return Result::ok;
}

Result EventDescription::get_instance_count(int* count) const
{
    if (count == nullptr)
        return Result::invalid_param;
    if (find_in(registry().descriptions, m_id) == nullptr)
        return Result::invalid_handle;
    *count = count_states(registry().instances, [this](const auto& instance)
                          { return instance.description == m_id && !instance.released; });
    return Result::ok;
}

// ---------------------------------------------------------------------------------------------
// EventInstance

Result EventInstance::start() const
{
    InstanceState* self = live_instance(m_id);
    const DescriptionState* event =
        self == nullptr ? nullptr : find_in(registry().descriptions, self->description);
    const StudioState* studio = self == nullptr ? nullptr : live_studio(self->studio);
    if (event == nullptr || studio == nullptr)
        return Result::invalid_handle;
    stop_instance(*self);
    const System core(studio->core);
    Result result = Result::ok;
    for (size_t i = 0; i < event->layers.size(); ++i)
    {
        const LayerData& layer = event->layers[i];
        // The layer's file could not be read at load time. It is passed over without an error, and
        // its slot stays 0.
        if (layer.sound == 0)
            continue;
        Channel channel;
        const Result played = core.play_sound(Sound(layer.sound), {}, true, &channel);
        if (played != Result::ok)
        {
            // Keeps the first failure and goes on, so an event may play some of its layers and
            // still return an error. Callers cannot take an error to mean silence.
            result = result == Result::ok ? played : result;
            continue;
        }
        // Exactly one flag of each pair is passed, so the channel's looping and 3D bits come from
        // the event and not from the sound.
        channel.set_mode((layer.loop ? mode_loop_normal : mode_loop_off) |
                         (event->spatial ? mode_3d : mode_2d));
        self->channels[i] = channel.id();
    }
    apply_instance(*self);
    for (uint64_t channel : self->channels)
        if (channel != 0)
            Channel(channel).set_paused(false);
    return result;
}

Result EventInstance::stop(StopMode mode) const
{
    InstanceState* self = live_instance(m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    if (mode != StopMode::allow_fadeout && mode != StopMode::immediate)
        return Result::invalid_param;
    const DescriptionState* event = find_in(registry().descriptions, self->description);
    // Without a fade-out time the layers end at once in either mode. During a fade the instance
    // still counts as playing, and its channels end in a later update or clock step.
    if (mode == StopMode::allow_fadeout && event != nullptr && event->fade_out > 0.0f)
        fade_out_instance(*self, event->fade_out);
    else
        stop_instance(*self);
    return Result::ok;
}

// Gives up the handle without stopping the sound. A playing instance stays in the registry until
// StudioSystem::update finds it silent. A looping layer does not end by itself, so call stop
// before release if it should.
Result EventInstance::release() const
{
    InstanceState* self = live_instance(m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    self->released = true;
    if (!instance_playing(*self))
        registry().instances.erase(m_id);
    return Result::ok;
}

Result EventInstance::get_playback_state(PlaybackState* state) const
{
    if (state == nullptr)
        return Result::invalid_param;
    InstanceState* self = live_instance(m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    *state = instance_playing(*self) ? PlaybackState::playing : PlaybackState::stopped;
    return Result::ok;
}

Result EventInstance::set_3d_attributes(const Attributes3D& attributes) const
{
    InstanceState* self = live_instance(m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    // Stored even when nothing plays, and used by the next start. Changes while playing reach the
    // layers at once through apply_instance.
    self->attributes = attributes;
    apply_instance(*self);
    return Result::ok;
}

Result EventInstance::get_3d_attributes(Attributes3D* attributes) const
{
    return read_state(live_instance(m_id), attributes,
                      [](const InstanceState& self) { return self.attributes; });
}

Result EventInstance::set_parameter_value_by_index(int index, float value) const
{
    InstanceState* self = live_instance(m_id);
    const DescriptionState* event =
        self == nullptr ? nullptr : find_in(registry().descriptions, self->description);
    if (event == nullptr)
        return Result::invalid_handle;
    if (index < 0 || static_cast<size_t>(index) >= event->parameters.size() || !std::isfinite(value))
        return Result::invalid_param;
    const ParameterDescription& parameter = event->parameters[static_cast<size_t>(index)];
    // Values outside the range are moved to its nearest end, while an index out of range or a
    // value that is not finite is refused. layer_volume can therefore count on t lying between 0
    // and 1.
    self->values[static_cast<size_t>(index)] = std::clamp(value, parameter.minimum, parameter.maximum);
    apply_instance(*self);
    return Result::ok;
}

Result EventInstance::get_parameter_value_by_index(int index, float* value) const
{
    if (value == nullptr)
        return Result::invalid_param;
    const InstanceState* self = live_instance(m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    if (index < 0 || static_cast<size_t>(index) >= self->values.size())
        return Result::invalid_param;
    *value = self->values[static_cast<size_t>(index)];
    return Result::ok;
}

Result EventInstance::get_layer_channel(int layer, Channel* channel) const
{
    if (channel == nullptr)
        return Result::invalid_param;
    *channel = Channel();
    InstanceState* self = live_instance(m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    if (layer < 0 || static_cast<size_t>(layer) >= self->channels.size())
        return Result::invalid_param;
    // Called for its side effect: it clears the ids of ended layers, so the caller gets an empty
    // handle instead of one that has just gone stale.
    instance_playing(*self);
    *channel = Channel(self->channels[static_cast<size_t>(layer)]);
    return Result::ok;
}

// ---------------------------------------------------------------------------------------------
// StudioSystem

Result StudioSystem::create(StudioSystem* system)
{
    if (system == nullptr)
        return Result::invalid_param;
    *system = StudioSystem();
    System core;
    if (const Result result = System::create(&core); result != Result::ok)
        return result;
    const uint64_t id = registry().next_id++;
    registry().studios.emplace(id, StudioState{core.id()});
    *system = StudioSystem(id);
    return Result::ok;
}

// Only the core has anything to set up. No studio flags are supported, so any bit is refused
// before the core is touched.
Result StudioSystem::initialize(int max_channels, unsigned studio_flags, unsigned core_flags) const
{
    const StudioState* self = find_in(registry().studios, m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    if (studio_flags != 0)
        return Result::invalid_param;
    return System(self->core).initialize(max_channels, core_flags);
}

Result StudioSystem::get_core_system(System* system) const
{
    if (system == nullptr)
        return Result::invalid_param;
    const StudioState* self = find_in(registry().studios, m_id);
    *system = System(self == nullptr ? 0 : self->core);
    return self == nullptr ? Result::invalid_handle : Result::ok;
}

// The core moves first, so layers that end or finish fading in this step are already gone when
// released instances are checked and erased. The sweep also runs when the core reports an error,
// and that error is still returned.
Result StudioSystem::update() const
{
    const StudioState* self = find_in(registry().studios, m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    const Result result = System(self->core).update();
    auto& instances = registry().instances;
    for (auto it = instances.begin(); it != instances.end();)
    {
        if (it->second.studio == m_id && it->second.released && !instance_playing(it->second))
            it = instances.erase(it);
        else
            ++it;
    }
    return result;
}

// Reads the whole bank into local records and enters them in the registry only after success, so a
// failed load leaves no half-known bank. Loading the same path again makes a second, separate
// bank.
Result StudioSystem::load_bank_file(const std::string& path, unsigned flags, Bank* bank) const
{
    if (bank == nullptr)
        return Result::invalid_param;
    *bank = Bank();
    const StudioState* self = find_in(registry().studios, m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    if (live_system(self->core) == nullptr)
        return Result::not_initialized;
    if (flags != 0)
        return Result::invalid_param;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return Result::file_not_found;

    BankState state;
    state.studio = m_id;
    state.path = path;
    std::vector<DescriptionState> events;
    if (const Result result = BankReader(path, System(self->core)).read(state, events); result != Result::ok)
    {
        for (uint64_t sound : state.sounds)
            Sound(sound).release();
        return result;
    }
    // The bank's id is drawn before those of its events, because each event stores it. Events get
    // rising ids in file order.
    const uint64_t id = registry().next_id++;
    for (DescriptionState& event : events)
    {
        event.studio = m_id;
        event.bank = id;
        const uint64_t event_id = registry().next_id++;
        // The description is moved out of the local list, so event must not be read after this
        // line.
        registry().descriptions.emplace(event_id, std::move(event));
        state.events.push_back(event_id);
    }
    registry().banks.emplace(id, std::move(state));
    *bank = Bank(id);
    return Result::ok;
}

Result StudioSystem::get_bank_count(int* count) const
{
    if (count == nullptr)
        return Result::invalid_param;
    if (find_in(registry().studios, m_id) == nullptr)
        return Result::invalid_handle;
    *count = count_states(registry().banks, [this](const auto& bank) { return bank.studio == m_id; });
    return Result::ok;
}

// Passes straight on to the core, which does the checks of the listener number and of being
// initialized.
Result StudioSystem::set_listener_attributes(int listener, const Attributes3D& attributes) const
{
    const StudioState* self = find_in(registry().studios, m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    return System(self->core)
        .set_3d_listener_attributes(listener, &attributes.position, &attributes.velocity, &attributes.forward,
                                    &attributes.up);
}

Result StudioSystem::get_listener_attributes(int listener, Attributes3D* attributes) const
{
    if (attributes == nullptr)
        return Result::invalid_param;
    const StudioState* self = find_in(registry().studios, m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    return System(self->core)
        .get_3d_listener_attributes(listener, &attributes->position, &attributes->velocity,
                                    &attributes->forward, &attributes->up);
}

Result StudioSystem::unload_all() const
{
    if (find_in(registry().studios, m_id) == nullptr)
        return Result::invalid_handle;
    // free_bank erases from the map, so the ids are copied out before the first bank is freed.
    std::vector<uint64_t> owned;
    for (const auto& [id, bank] : registry().banks)
        if (bank.studio == m_id)
            owned.push_back(id);
    for (uint64_t id : owned)
        free_bank(id);
    return Result::ok;
}

// Banks are unloaded while the core still exists, since ending their channels and deleting their
// buffers needs its context. The studio's record is erased last because self points into it.
Result StudioSystem::release() const
{
    const StudioState* self = find_in(registry().studios, m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    unload_all();
    const Result result = System(self->core).release();
    registry().studios.erase(m_id);
    return result;
}

} // namespace audio
