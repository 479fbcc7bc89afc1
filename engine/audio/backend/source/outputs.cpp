// The outputs a core system plays on: OpenAL (one context per system) and the silent device.
#include "engine/audio/backend/audio_state.h"

#include "engine/core/report.h"

namespace audio
{
void open_output(SystemState& system)
{
    if (system.output != Output::not_opened)
        return;
    system.device = alcOpenDevice(nullptr);
    if (system.device != nullptr)
        system.context = alcCreateContext(system.device, nullptr);
    if (system.context != nullptr && alcMakeContextCurrent(system.context))
    {
        system.output = Output::openal;
        system.last_update = Clock::now(); // fades follow real time
        apply_listener(system);
        return;
    }
    if (system.context != nullptr)
        alcDestroyContext(system.context);
    if (system.device != nullptr)
        alcCloseDevice(system.device);
    system.device = nullptr;
    system.context = nullptr;
    system.output = Output::silent;
    system.manual_clock = false;
    system.last_update = Clock::now();
    report_warning("No sound device could be opened; sounds play silently");
}

bool use_openal(const SystemState& system)
{
    if (system.output != Output::openal)
        return false;
    if (alcGetCurrentContext() != system.context)
        alcMakeContextCurrent(system.context);
    return true;
}

void apply_source(const SystemState& system, const ChannelState& channel)
{
    if (!use_openal(system) || channel.source == 0)
        return;
    const bool spatial = (channel.mode & mode_3d) != 0;
    alSourcef(channel.source, AL_GAIN, audibility_of(channel));
    alSourcei(channel.source, AL_LOOPING, (channel.mode & mode_loop_normal) != 0 ? AL_TRUE : AL_FALSE);
    alSourcei(channel.source, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
    const glm::vec3 position = spatial ? channel.position : glm::vec3(0.0f);
    const glm::vec3 velocity = spatial ? channel.velocity : glm::vec3(0.0f);
    alSource3f(channel.source, AL_POSITION, position.x, position.y, position.z);
    alSource3f(channel.source, AL_VELOCITY, velocity.x, velocity.y, velocity.z);
}

void apply_all_sources(uint64_t system_id)
{
    const SystemState* system = find_in(registry().systems, system_id);
    if (system == nullptr)
        return;
    for (const auto& [id, channel] : registry().channels)
        if (channel.system == system_id)
            apply_source(*system, channel);
}

void delete_source(const SystemState* system, ChannelState& channel)
{
    if (channel.source == 0 || system == nullptr || !use_openal(*system))
        return;
    alSourceStop(channel.source);
    alDeleteSources(1, &channel.source);
    channel.source = 0;
}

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
    const ALfloat orientation[6] = {system.listener_forward.x, system.listener_forward.y,
                                    system.listener_forward.z, system.listener_up.x,
                                    system.listener_up.y,      system.listener_up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}
} // namespace audio
