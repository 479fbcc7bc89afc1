// The outputs a core system plays on: OpenAL (one context per system) and the silent device.
#include "engine/audio/backend/audio_state.h"

#include "engine/base/report.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace audio
{
namespace
{
// While alive, what the process writes to the standard error is dropped. OpenAL and the sound
// libraries it loads print a line of their own for every backend and card they try while a device
// is looked for; on a machine without sound that is a screen of library errors for the one fact
// open_output reports itself. With ALSOFT_LOGLEVEL set, OpenAL's own log was asked for and nothing
// is held back.
class HeldBackStandardError
{
public:
    HeldBackStandardError()
    {
        if (std::getenv("ALSOFT_LOGLEVEL") != nullptr)
            return;
        const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (sink < 0)
            return;
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        if (m_saved >= 0 && dup2(sink, STDERR_FILENO) < 0)
        {
            close(m_saved);
            m_saved = -1;
        }
        close(sink);
    }
    ~HeldBackStandardError()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
    }
    HeldBackStandardError(const HeldBackStandardError&) = delete;
    HeldBackStandardError& operator=(const HeldBackStandardError&) = delete;

private:
    int m_saved = -1;
};

bool open_openal(SystemState& system)
{
    const HeldBackStandardError quiet;
    system.device = alcOpenDevice(nullptr);
    if (system.device != nullptr)
        system.context = alcCreateContext(system.device, nullptr);
    return system.context != nullptr && alcMakeContextCurrent(system.context);
}
} // namespace

void open_output(SystemState& system)
{
    if (system.output != Output::not_opened)
        return;
    if (open_openal(system))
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
