// The engine's audio layer: a core system with channel groups, sounds decoded from files and the
// channels that play them, and the studio system the engine drives once a frame. Sounds play
// through OpenAL (decoded by libsndfile: wav, ogg, mp3 and the other formats it reads) or on a
// silent device that keeps time without making a sound.
//
// The studio side reads sound banks: small JSON files that list events (a path, parameters and
// the sound files each event plays; the format is described in the README). An event
// description makes instances, which play their layers' sounds on the core system with their own
// parameter values and 3D attributes, heard from the listener.
//
// Every call gives a Result; ok is 0 and every other value names a failure by number. Objects
// are handles: small values holding an id that is never reused in a run. A handle whose object
// is gone (released, its system released, or a channel whose sound ended or was stopped) makes
// every call give invalid_handle, so a stale handle is never a dangling pointer.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace audio
{

enum class Result : int
{
    ok = 0,
    invalid_handle = 1,      // the object is gone, or the handle is null
    invalid_param = 2,       // a null out-pointer, a null or foreign argument, a value out of range
    not_initialized = 3,     // the system has not been initialized
    already_initialized = 4, // initialize called twice
    file_not_found = 5,      // no file at the path
    file_bad = 6,            // the file is not audio the decoder reads
    out_of_channels = 7,     // every channel plays a looping sound, none can be taken
    output_failed = 8,       // the OpenAL device refused a buffer or a source
    unsupported = 9,         // the call does not apply to the output in use
};

// Position and velocity in world units, forward and up as directions. All zero when made.
struct Attributes3D
{
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec3 forward{0.0f};
    glm::vec3 up{0.0f};
};

// Channel modes, combined by OR. Each bit sets its own aspect and leaves the others.
inline constexpr unsigned mode_default = 0;
inline constexpr unsigned mode_loop_off = 1u << 0;
inline constexpr unsigned mode_loop_normal = 1u << 1; // plays again from the start when it ends
inline constexpr unsigned mode_2d = 1u << 2;          // heard at the listener, position ignored
inline constexpr unsigned mode_3d = 1u << 3;          // heard from its 3D position

// Core initialisation flags.
inline constexpr unsigned init_normal = 0;
// The silent device without opening OpenAL; its clock moves only through System::advance_clock.
inline constexpr unsigned init_silent_output = 1u << 0;

// The output a system plays on. With init_normal the OpenAL device is opened when the first sound
// is created, so a program that plays nothing opens none. When OpenAL has no device, the system
// warns once and goes on on the silent device, whose clock then follows real time.
enum class Output
{
    not_opened, // initialized with init_normal, no sound created yet
    openal,
    silent,
};

class ChannelGroup;
class Sound;
class Channel;

// A mixing group: its volume scales every channel in it and in the groups below it. Groups are
// created under the system's master group and released with their system.
class ChannelGroup
{
public:
    ChannelGroup() = default;
    explicit ChannelGroup(uint64_t id) : m_id(id) {}
    explicit operator bool() const { return m_id != 0; }
    bool operator==(const ChannelGroup&) const = default;
    uint64_t id() const { return m_id; }

    // Moves child (and what is below it) under this group. A group cannot hold itself or a group
    // above it (invalid_param).
    Result add_group(ChannelGroup child) const;
    // The group this one is under; null for the master group.
    Result get_parent(ChannelGroup* parent) const;
    // Volume 0 (silent) to any gain; 1 leaves the sound as it is. Negative values are 0.
    Result set_volume(float volume) const;
    Result get_volume(float* volume) const;

private:
    uint64_t m_id = 0;
};

// Decoded audio data, played by any number of channels at once.
class Sound
{
public:
    Sound() = default;
    explicit Sound(uint64_t id) : m_id(id) {}
    explicit operator bool() const { return m_id != 0; }
    bool operator==(const Sound&) const = default;
    uint64_t id() const { return m_id; }

    // Stops every channel playing the sound, then frees its data.
    Result release() const;
    // The duration of one play, in milliseconds.
    Result get_length(unsigned* milliseconds) const;

private:
    uint64_t m_id = 0;
};

// One play of a sound. It lives until its sound has played to the end (unless it loops) or it is
// stopped; a paused channel keeps its place and stays alive.
class Channel
{
public:
    Channel() = default;
    explicit Channel(uint64_t id) : m_id(id) {}
    explicit operator bool() const { return m_id != 0; }
    bool operator==(const Channel&) const = default;
    uint64_t id() const { return m_id; }

    // Ends the channel; the handle is stale afterwards.
    Result stop() const;
    // True while alive, paused or not. A channel found ended gives false and ok once, then
    // invalid_handle; *playing is false on every failure.
    Result is_playing(bool* playing) const;
    Result set_paused(bool paused) const;
    Result get_paused(bool* paused) const;
    // The channel's own volume (0 or more), before its groups scale it.
    Result set_volume(float volume) const;
    Result get_volume(float* volume) const;
    // What is heard: the channel's volume times the volumes of its group and every group above,
    // and, while its event instance fades out, the fade's gain.
    Result get_audibility(float* audibility) const;
    Result set_channel_group(ChannelGroup group) const;
    Result get_channel_group(ChannelGroup* group) const;
    // See the mode bits above.
    Result set_mode(unsigned mode) const;
    Result get_mode(unsigned* mode) const;
    // Position and velocity in world units; a null pointer keeps that value. Heard only in mode_3d.
    Result set_3d_attributes(const glm::vec3* position, const glm::vec3* velocity) const;
    Result get_3d_attributes(glm::vec3* position, glm::vec3* velocity) const;
    // How far into its sound the channel is, in milliseconds.
    Result get_position(unsigned* milliseconds) const;

private:
    uint64_t m_id = 0;
};

// The core system: it owns every group, sound and channel it made and frees them on release.
class System
{
public:
    System() = default;
    explicit System(uint64_t id) : m_id(id) {}
    explicit operator bool() const { return m_id != 0; }
    bool operator==(const System&) const = default;
    uint64_t id() const { return m_id; }

    static Result create(System* system);
    // max_channels: how many channels play at once (1 to 4095); when all are taken, a new play
    // ends the oldest channel that does not loop. flags: init_normal or init_silent_output.
    Result initialize(int max_channels, unsigned flags) const;
    // Frees everything the system made; every handle to it and its objects becomes stale.
    Result release() const;
    // Ends the channels whose sounds have played out; the silent device's real-time clock moves.
    Result update() const;

    Result get_output(Output* output) const;
    // The silent device's clock: every unpaused channel moves on by seconds (0 or more), and the
    // ones that reach their sound's end stop. unsupported on another output.
    Result advance_clock(double seconds) const;
    // The silent device's mix of the next seconds from where the unpaused channels are now, without
    // moving the clock: rate samples a second, 1 being full scale, each channel at its audibility
    // (a stereo sound as the mean of its sides, a 3D one as loud as at the listener). unsupported
    // on another output.
    Result mix(double seconds, int rate, std::vector<float>* samples) const;

    // Decodes the whole file at path into memory. mode: mode_default, or loop and 3D bits that
    // every channel of the sound starts with.
    Result create_sound(const std::string& path, unsigned mode, Sound* sound) const;
    Result create_channel_group(ChannelGroup* group) const;
    Result get_master_channel_group(ChannelGroup* group) const;
    // Starts sound on a new channel of group (the master group when null).
    Result play_sound(Sound sound, ChannelGroup group, bool paused, Channel* channel) const;
    // The channels alive now.
    Result get_channels_playing(int* channels) const;

    // Where the listener hears from; only listener 0 exists. A null pointer keeps that value.
    // Until it is set the listener is at the origin with no direction.
    Result set_3d_listener_attributes(int listener, const glm::vec3* position, const glm::vec3* velocity,
                                      const glm::vec3* forward, const glm::vec3* up) const;
    Result get_3d_listener_attributes(int listener, glm::vec3* position, glm::vec3* velocity,
                                      glm::vec3* forward, glm::vec3* up) const;

private:
    uint64_t m_id = 0;
};

// ---------------------------------------------------------------------------------------------
// Studio: banks, events and their instances

// One parameter of an event as its bank lists it.
struct ParameterDescription
{
    std::string name;
    int index = 0; // its place in the event's list; instances set values by it
    float minimum = 0.0f;
    float maximum = 0.0f;
    float default_value = 0.0f; // the value every new instance starts with
    int type = 0;               // 0 game-controlled; other numbers are kept as the bank gives them
};

// Instance playback: playing from start until it is stopped or its last one-shot layer ends.
enum class PlaybackState
{
    playing,
    stopped,
};

// How an instance stops. allow_fadeout lets the layers of an event with a fade-out time (its
// bank's "fade_out") fade to silence over that time before they end; immediate, or an event
// without a fade-out, ends the sound at once.
enum class StopMode
{
    allow_fadeout = 0,
    immediate = 1,
};

class EventDescription;
class EventInstance;

// A loaded bank file: its event descriptions live until the bank is unloaded.
class Bank
{
public:
    Bank() = default;
    explicit Bank(uint64_t id) : m_id(id) {}
    explicit operator bool() const { return m_id != 0; }
    bool operator==(const Bank&) const = default;
    uint64_t id() const { return m_id; }

    Result get_event_count(int* count) const;
    // Writes up to capacity descriptions in the order the file lists them and the number written;
    // list may be null when capacity is 0.
    Result get_event_list(EventDescription* list, int capacity, int* count) const;
    // The path the bank was loaded from.
    Result get_path(std::string* path) const;
    // Ends and frees the bank's instances, descriptions and sounds.
    Result unload() const;

private:
    uint64_t m_id = 0;
};

// One event of a bank: its path, parameters and layers.
class EventDescription
{
public:
    EventDescription() = default;
    explicit EventDescription(uint64_t id) : m_id(id) {}
    explicit operator bool() const { return m_id != 0; }
    bool operator==(const EventDescription&) const = default;
    uint64_t id() const { return m_id; }

    // "event:/..." as the bank gives it.
    Result get_path(std::string* path) const;
    Result get_parameter_count(int* count) const;
    Result get_parameter_by_index(int index, ParameterDescription* parameter) const;
    // True when instances are heard from their 3D position.
    Result is_3d(bool* spatial) const;
    // A new instance, stopped, every parameter at its default, at the origin facing +Z with +Y up.
    Result create_instance(EventInstance* instance) const;
    // The instances made and not yet freed.
    Result get_instance_count(int* count) const;

private:
    uint64_t m_id = 0;
};

// One play of an event. Released while playing, it plays on to its end (a looping layer until
// its bank unloads) and is freed then; the handle is stale at once.
class EventInstance
{
public:
    EventInstance() = default;
    explicit EventInstance(uint64_t id) : m_id(id) {}
    explicit operator bool() const { return m_id != 0; }
    bool operator==(const EventInstance&) const = default;
    uint64_t id() const { return m_id; }

    // Plays every layer from its start; a playing instance starts over.
    Result start() const;
    // While a fade-out runs the instance still plays (its layers' audibility falls linearly to 0
    // on the layer's clock) and it stops when the fade ends; a second stop with a fade-out keeps
    // the running fade, an immediate stop ends it at once.
    Result stop(StopMode mode) const;
    Result release() const;
    Result get_playback_state(PlaybackState* state) const;
    // Only the position moves the sound; the other values are kept for the caller.
    Result set_3d_attributes(const Attributes3D& attributes) const;
    Result get_3d_attributes(Attributes3D* attributes) const;
    // The value is held within the parameter's range; a value that is not a number is refused
    // (invalid_param), as is an index the event does not have.
    Result set_parameter_value_by_index(int index, float value) const;
    Result get_parameter_value_by_index(int index, float* value) const;
    // The channel playing layer (in the bank's order); null while the layer does not play.
    Result get_layer_channel(int layer, Channel* channel) const;

private:
    uint64_t m_id = 0;
};

// The studio system the engine keeps: it owns a core system and drives it. Sound banks and their
// events join it with the bank files.
class StudioSystem
{
public:
    StudioSystem() = default;
    explicit StudioSystem(uint64_t id) : m_id(id) {}
    explicit operator bool() const { return m_id != 0; }
    bool operator==(const StudioSystem&) const = default;
    uint64_t id() const { return m_id; }

    // Makes the studio system and its core system, not initialized.
    static Result create(StudioSystem* system);
    // Initializes the core system with max_channels and core_flags; studio_flags must be 0.
    Result initialize(int max_channels, unsigned studio_flags, unsigned core_flags) const;
    Result get_core_system(System* system) const;
    // Updates the core system, then frees the released instances that have stopped.
    Result update() const;
    // Reads a bank file (flags must be 0). A file that is missing gives file_not_found; one that
    // is not a bank gives file_bad, with a warning that says why. Within a readable bank, entries
    // with wrong values are warned about and read with defaults, an event without a path is left
    // out, and a sound file that cannot be read leaves its layer silent.
    Result load_bank_file(const std::string& path, unsigned flags, Bank* bank) const;
    // The loaded banks.
    Result get_bank_count(int* count) const;
    // The listener the events are heard from; only listener 0 exists.
    Result set_listener_attributes(int listener, const Attributes3D& attributes) const;
    Result get_listener_attributes(int listener, Attributes3D* attributes) const;
    // Unloads every loaded bank.
    Result unload_all() const;
    // Releases the core system too.
    Result release() const;

private:
    uint64_t m_id = 0;
};

} // namespace audio
