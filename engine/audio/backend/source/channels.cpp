// Channels: the lookup and lifetime of a play (its clock, fade-out and end) and the Channel handle.
#include "engine/audio/backend/audio_state.h"

#include <cmath>

namespace audio
{
// Finds plays by id, moves their time and fades forward, ends them, and carries out requests made
// through a Channel handle. The state sits in the shared registry, so Channel methods look their
// id up on each call and answer invalid_handle once the play is gone. A lookup here yields the
// channel together with its system, or an empty result if either is missing or the system is not
// initialized. Setters store the new value first and then bring the audio source into line with
// it.
LiveChannel live_channel(uint64_t id)
{
    ChannelState* channel = find_channel(id);
    if (channel == nullptr)
        return {};
    SystemState* system = live_system(channel->system);
    return system == nullptr ? LiveChannel{} : LiveChannel{channel, system};
}

// Binary search, so the list has to stay sorted by id. play_sound keeps it so by appending ids
// from a counter that only grows, and erasing preserves the order. The pointer aims into a vector,
// so starting or ending a play can invalidate it.
ChannelState* find_channel(uint64_t id)
{
    auto& channels = registry().channels;
    const auto found = std::lower_bound(channels.begin(), channels.end(), id,
                                        [](const auto& entry, uint64_t key) { return entry.first < key; });
    return found != channels.end() && found->first == id ? &found->second : nullptr;
}

// Linear gain from the share of the fade still to run: fade_left 0.5 of fade_total 2.0 gives 0.25.
// A fade_total of zero means no fade and gives 1, which also avoids a division by zero.
float fade_gain(const ChannelState& channel)
{
    return channel.fade_total > 0.0
               ? static_cast<float>(std::max(channel.fade_left, 0.0) / channel.fade_total)
               : 1.0f;
}

// Multiplies the channel's volume and fade by each group's volume up to the master, whose parent
// is 0. A channel at 0.5 in a group at 0.5 under a master at 0.8 yields 0.2. An unknown group
// stops the walk and keeps the level reached so far.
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

void end_channel(uint64_t id)
{
    auto& channels = registry().channels;
    const auto found =
        std::find_if(channels.begin(), channels.end(), [id](const auto& e) { return e.first == id; });
    if (found == channels.end())
        return;
    // The source goes first, since the erase destroys the state that names it. The erase also
    // shifts later channels, so callers walking the list collect ids and end them afterwards.
    delete_source(find_in(registry().systems, found->second.system), found->second);
    channels.erase(found);
}

bool has_ended(const SystemState& system, const ChannelState& channel)
{
    // A paused play does not count as ended, whatever its clock says.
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
    const SoundState* sound = find_in(registry().sounds, channel.sound);
    // Here the clock decides: a looping play does not end by itself, and others end once elapsed
    // reaches the length, or at once if their sound is gone.
    return (channel.mode & mode_loop_normal) == 0 && (sound == nullptr || channel.elapsed >= sound->length);
}

void end_finished_channels(uint64_t system_id)
{
    const SystemState* system = find_in(registry().systems, system_id);
    if (system == nullptr)
        return;
    std::vector<uint64_t> ended;
    for (const auto& [id, channel] : registry().channels)
        if (channel.system == system_id && has_ended(*system, channel))
            ended.push_back(id);
    for (uint64_t id : ended)
        end_channel(id);
}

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
        // A fade that runs out ends the play. One still running is applied again so that the lower
        // gain reaches the source.
        channel.fade_left -= seconds;
        if (channel.fade_left <= 0.0)
            faded.push_back(id);
        else
            apply_source(*system, channel);
    }
    for (uint64_t id : faded)
        end_channel(id);
}

// Time moves first so that the final check sees it. On silent output, a play at 1.9 s of a 2.0 s
// sound reaches 2.1 s after a step of 0.2 and ends in the same call, unless it loops or is paused.
void advance_channels(uint64_t system_id, double seconds)
{
    for (auto& [id, channel] : registry().channels)
        if (channel.system == system_id && !channel.paused)
            channel.elapsed += seconds;
    advance_fades(system_id, seconds);
    end_finished_channels(system_id);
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

// Ends a finished play on the spot: the call that notices the end answers ok with false, and later
// ones answer invalid_handle. A paused play reports true.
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
    // Returning early matters, because alSourcePlay on a source that is already playing restarts
    // it from the beginning.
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
    return read_state(live_channel(m_id).channel, audibility,
                      [](const ChannelState& channel) { return audibility_of(channel); });
}

Result Channel::set_channel_group(ChannelGroup group) const
{
    const LiveChannel live = live_channel(m_id);
    if (live.channel == nullptr)
        return Result::invalid_handle;
    // A group of another system would vanish when that system is released, leaving this channel
    // with an unknown group.
    const GroupState* target = find_in(registry().groups, group.id());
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
    // Only the bits named in the call change. Setting comes after clearing, so when both are
    // passed loop_normal wins over loop_off, and 3d over 2d.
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
        // Elapsed time keeps growing through loops, so it is wrapped: 7.5 s into a looping 3 s
        // sound is 1.5 s, reported as 1500 ms. Without looping it is capped at 3000 ms. The length
        // test keeps fmod from a zero divisor, which would give NaN.
        const bool loops = (live.channel->mode & mode_loop_normal) != 0 && sound->length > 0.0;
        seconds = loops ? std::fmod(seconds, sound->length) : std::min(seconds, sound->length);
    }
    *milliseconds = static_cast<unsigned>(seconds * 1000.0);
    return Result::ok;
}
} // namespace audio
