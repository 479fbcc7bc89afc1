// The core system and its channel groups, and the registry that holds every object.
#include "engine/audio/backend/audio_state.h"

#include <algorithm>

namespace audio
{
// Creates, starts, drives and releases audio systems, and keeps their sounds, groups and plays in
// one registry that is built on first use. The calls build on each other: create, initialize,
// create_sound, play_sound, then update or advance_clock, with release last. Sounds, groups and
// channels carry the id of their system, which is how release finds what to remove and how calls
// reject objects of another system. With OpenAL output the sources keep the play time; with silent
// output it is counted here, and mix can render what would be heard.
Registry& registry()
{
    static Registry state;
    return state;
}

// Gives null both for an unknown id and for a system that was created but not initialized. Callers
// then use not_live_result to tell the two apart.
SystemState* live_system(uint64_t id)
{
    SystemState* system = find_in(registry().systems, id);
    return system != nullptr && system->initialized ? system : nullptr;
}

// Meant for use after live_system has returned null. For an initialized system it would still
// answer not_initialized.
Result not_live_result(uint64_t id)
{
    return find_in(registry().systems, id) == nullptr ? Result::invalid_handle : Result::not_initialized;
}

// Walks from the group up through its parents, counting the group itself as above itself. With
// master 1, group 2 under it and group 3 under 2, candidates 3, 2 and 1 are all above 3, while 3
// is not above 2.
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

// ---------------------------------------------------------------------------------------------
// ChannelGroup

Result ChannelGroup::add_group(ChannelGroup child) const
{
    GroupState* self = find_in(registry().groups, m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    GroupState* added = find_in(registry().groups, child.m_id);
    // Only a master group has parent 0, so that test keeps the root in place. The last test also
    // refuses adding a group to itself, and without it audibility_of could walk in a circle
    // forever.
    if (added == nullptr || added->system != self->system || added->parent == 0 ||
        group_is_above(child.m_id, m_id))
        return Result::invalid_param; // foreign, the master group, or a cycle
    // A group has one parent, so this moves it away from its former one. Its channels now take
    // their level through a different chain, hence the refresh of the system's sources.
    added->parent = m_id;
    apply_all_sources(self->system);
    return Result::ok;
}

Result ChannelGroup::get_parent(ChannelGroup* parent) const
{
    if (parent == nullptr)
        return Result::invalid_param;
    // The master group answers ok with a handle of id 0, the same handle that an unknown group
    // gets along with invalid_handle.
    const GroupState* self = find_in(registry().groups, m_id);
    *parent = ChannelGroup(self == nullptr ? 0 : self->parent);
    return self == nullptr ? Result::invalid_handle : Result::ok;
}

Result ChannelGroup::set_volume(float volume) const
{
    GroupState* self = find_in(registry().groups, m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    // Negative volumes become 0, while values above 1 are kept.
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
// System

Result System::create(System* system)
{
    if (system == nullptr)
        return Result::invalid_param;
    // One counter serves systems, groups, sounds and channels, so an id is not shared between
    // kinds. Its steady growth also keeps the channel list sorted for find_channel.
    const uint64_t id = registry().next_id++;
    registry().systems.emplace(id, SystemState{});
    *system = System(id);
    return Result::ok;
}

Result System::initialize(int max_channels, unsigned flags) const
{
    SystemState* self = find_in(registry().systems, m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    if (self->initialized)
        return Result::already_initialized;
    // Checked before anything is stored, so a refused call leaves the system uninitialized and it
    // can be tried again.
    if (max_channels < 1 || max_channels > 4095 || (flags & ~init_silent_output) != 0)
        return Result::invalid_param;
    self->initialized = true;
    self->max_channels = max_channels;
    // Silent output asked for by flag runs on a manual clock: update does not move time, and
    // advance_clock does.
    if ((flags & init_silent_output) != 0)
    {
        self->output = Output::silent;
        self->manual_clock = true;
    }
    // The master group has parent 0, which ends the walks up the group tree and marks it as the
    // group that cannot be moved.
    const uint64_t master = registry().next_id++;
    registry().groups.emplace(master, GroupState{m_id, 0, 1.0f});
    self->master = master;
    return Result::ok;
}

// Tears down in order of dependence: channels, sounds, groups, context, device, and the system
// entry last, because end_channel still looks the system up to delete a source. Sources go before
// buffers since OpenAL refuses to delete a buffer that a source still uses.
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
        // A context must not be current when it is destroyed, and the device can only be closed
        // once its contexts are gone.
        if (alcGetCurrentContext() == self->context)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(self->context);
    }
    if (self->device != nullptr)
        alcCloseDevice(self->device);
    all.systems.erase(m_id);
    return Result::ok;
}

// Silent output without a manual clock moves by the real time since the last update. OpenAL output
// advances only the fades that way, since its sources keep their own play time. A manual clock
// skips both and only clears out finished plays.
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
        advance_channels(m_id, std::chrono::duration<double>(now - self->last_update).count());
        self->last_update = now;
        return Result::ok;
    }
    if (self->output == Output::openal)
    {
        const Clock::time_point now = Clock::now();
        advance_fades(m_id, std::chrono::duration<double>(now - self->last_update).count());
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

Result System::advance_clock(double seconds) const
{
    const SystemState* self = live_system(m_id);
    if (self == nullptr)
        return not_live_result(m_id);
    if (self->output != Output::silent)
        return Result::unsupported;
    // Written as a negation so that NaN is refused along with negative values.
    if (!(seconds >= 0.0))
        return Result::invalid_param;
    advance_channels(m_id, seconds);
    return Result::ok;
}

// Renders the coming stretch of the playing sounds as mono without moving the clock, so repeating
// the call gives the same samples. Call advance_clock to go on to the next stretch.
Result System::mix(double seconds, int rate, std::vector<float>* samples) const
{
    if (samples == nullptr)
        return Result::invalid_param;
    samples->clear();
    const SystemState* self = live_system(m_id);
    if (self == nullptr)
        return not_live_result(m_id);
    if (self->output != Output::silent)
        return Result::unsupported;
    // The product limit bounds the allocation and also turns away an infinite duration.
    if (!(seconds >= 0.0) || rate < 1 || seconds * rate > 1e8)
        return Result::invalid_param;
    samples->assign(static_cast<size_t>(seconds * rate), 0.0f);
    for (const auto& [id, channel] : registry().channels)
    {
        const SoundState* sound = find_in(registry().sounds, channel.sound);
        if (channel.system != m_id || channel.paused || sound == nullptr || sound->samples.empty())
            continue;
        // Dividing by 32768 brings 16-bit samples into the range from -1 to 1.
        const float gain = audibility_of(channel) / 32768.0f;
        const bool loops = (channel.mode & mode_loop_normal) != 0;
        const auto frames =
            static_cast<int64_t>(sound->samples.size() / static_cast<size_t>(sound->channels));
        for (size_t i = 0; i < samples->size(); ++i)
        {
            // The sound's frame at that moment of its play, by the nearest earlier frame.
            const double at = channel.elapsed + static_cast<double>(i) / rate;
            // With elapsed 0.5 s, rate 48000 and i 24000, the moment is 1.0 s, which is frame
            // 44100 of a 44100 Hz sound. If that sound has 30000 frames, a loop wraps to frame
            // 14100, while a play without looping stops and leaves the remaining samples
            // untouched.
            auto frame = static_cast<int64_t>(at * sound->rate);
            if (loops)
                frame %= frames;
            else if (frame >= frames)
                break;
            // The sound's channels are averaged: samples 8192 and 16384 at full gain add 0.375.
            // Plays are summed without a clamp, so the total can go beyond 1.
            float value = 0.0f;
            for (int c = 0; c < sound->channels; ++c)
                value += sound->samples[static_cast<size_t>(frame * sound->channels + c)];
            (*samples)[i] += gain * value / static_cast<float>(sound->channels);
        }
    }
    return Result::ok;
}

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
    // Decoding comes before the output is opened, so an unreadable sound fails without touching
    // the output.
    if (const Result result = decode(path, decoded); result != Result::ok)
        return result;
    open_output(*self);
    SoundState state;
    state.system = m_id;
    // Only the loop and 3D bits are kept; play_sound hands them to each new channel as its
    // starting mode.
    state.mode = mode & (mode_loop_normal | mode_3d);
    // Length in seconds: 88200 frames at 44100 Hz make 2.0.
    state.length = static_cast<double>(decoded.frames) / decoded.rate;
    if (use_openal(*self))
    {
        // Clears any earlier error, so the check below speaks only for these buffer calls.
        alGetError();
        alGenBuffers(1, &state.buffer);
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
    else
    {
        // Without OpenAL the samples stay in memory for mix. In the other branch alBufferData has
        // copied them, so the state needs only the buffer.
        state.channels = decoded.channels;
        state.rate = decoded.rate;
        state.samples = std::move(decoded.samples);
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
        return not_live_result(m_id);
    // New groups start directly under the master, and add_group can move them deeper later.
    const uint64_t id = registry().next_id++;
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
        return not_live_result(m_id);
    return Result::ok;
}

Result System::play_sound(Sound sound, ChannelGroup group, bool paused, Channel* channel) const
{
    if (channel == nullptr)
        return Result::invalid_param;
    *channel = Channel();
    SystemState* self = live_system(m_id);
    if (self == nullptr)
        return not_live_result(m_id);
    const SoundState* data = find_in(registry().sounds, sound.id());
    if (data == nullptr || data->system != m_id)
        return Result::invalid_param;
    // A group handle that tests false selects the master group.
    const uint64_t group_id = group ? group.id() : self->master;
    const GroupState* target = find_in(registry().groups, group_id);
    if (target == nullptr || target->system != m_id)
        return Result::invalid_param;

    // With every channel taken, the oldest channel that does not loop makes room.
    std::vector<std::pair<uint64_t, ChannelState>>& channels = registry().channels;
    const auto own = [this](const auto& entry) { return entry.second.system == m_id; };
    // The limit counts this system's channels only, including paused ones.
    if (std::count_if(channels.begin(), channels.end(), own) >= self->max_channels)
    {
        // The list is in id order, so the first match is the oldest play. With a limit of 2, a
        // looping play 5 and a one-shot 6, play 6 is ended; if both loop, the call answers
        // out_of_channels.
        const auto oldest = std::find_if(
            channels.begin(), channels.end(),
            [&](const auto& entry) { return own(entry) && (entry.second.mode & mode_loop_normal) == 0; });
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
        alSourcei(state.source, AL_BUFFER, static_cast<ALint>(data->buffer));
        // Settings are applied before playback starts, so the first moment is already heard with
        // them.
        apply_source(*self, state);
        if (!paused)
            alSourcePlay(state.source);
    }
    // Taking the id from the growing counter and appending at the end is what keeps the list
    // sorted.
    const uint64_t id = registry().next_id++;
    channels.emplace_back(id, state);
    *channel = Channel(id);
    return Result::ok;
}

Result System::set_3d_listener_attributes(int listener, const glm::vec3* position, const glm::vec3* velocity,
                                          const glm::vec3* forward, const glm::vec3* up) const
{
    SystemState* self = live_system(m_id);
    if (self == nullptr)
        return not_live_result(m_id);
    // There is a single listener, number 0. Null pointers below leave their attribute as it was.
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
        return not_live_result(m_id);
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

Result System::get_channels_playing(int* channels) const
{
    if (channels == nullptr)
        return Result::invalid_param;
    // A system that is not yet initialized is accepted too. The count covers paused plays and
    // finished ones that have not been cleared out yet.
    if (find_in(registry().systems, m_id) == nullptr)
        return Result::invalid_handle;
    *channels = count_states(registry().channels,
                             [this](const ChannelState& channel) { return channel.system == m_id; });
    return Result::ok;
}
} // namespace audio
