#include "engine/audio/backend/audio.h"

#include "engine/base/report.h"

#include <algorithm>
#include <string>
#include <vector>

AudioState& audio_state()
{
    static AudioState state;
    return state;
}

void fmod_check(audio::Result result)
{
    if (result != audio::Result::ok)
        report_error("Fmod Error, Error Code : " + std::to_string(static_cast<int>(result)));
}

void audio_init(unsigned core_flags)
{
    AudioState& state = audio_state();
    fmod_check(audio::StudioSystem::create(&state.studio_system));
    fmod_check(state.studio_system.initialize(32, 0, core_flags));
    fmod_check(state.studio_system.get_core_system(&state.core_system));
    fmod_check(state.core_system.create_channel_group(&state.master_group));
    for (audio::ChannelGroup& group : state.channel_groups)
    {
        fmod_check(state.core_system.create_channel_group(&group));
        fmod_check(state.master_group.add_group(group));
    }
}

void audio_update()
{
    AudioState& state = audio_state();
    if (!state.studio_system)
        return;
    // Collected first and erased after the walk. The result of is_playing is ignored: a channel
    // the layer no longer knows counts as ended.
    std::vector<int> ended;
    for (const auto& [id, channel] : state.channel_map)
    {
        bool playing = false;
        channel.is_playing(&playing);
        if (!playing)
            ended.push_back(id);
    }
    for (int id : ended)
        state.channel_map.erase(id);
    fmod_check(state.studio_system.update());
}

void audio_shutdown()
{
    AudioState& state = audio_state();
    state.next_channel_id = 0;
    state.channel_map.clear();
    fmod_check(state.studio_system.unload_all());
    fmod_check(state.studio_system.release());
    state.studio_system = {};
    state.core_system = {};
    state.master_group = {};
    state.channel_groups[0] = {};
    state.channel_groups[1] = {};
}

int play_sound(audio::Sound sound, int group)
{
    AudioState& state = audio_state();
    const int id = state.next_channel_id++;
    if (group != channel_group_effects && group != channel_group_music)
    {
        report_warning("Channel group " + std::to_string(group) + " is not valid");
        return id;
    }
    // The sound starts on the master group and is moved into its own group at once. When it
    // could not start there is no channel to move, and the id is not kept.
    audio::Channel channel;
    const audio::Result played = state.core_system.play_sound(sound, {}, false, &channel);
    fmod_check(played);
    if (played != audio::Result::ok)
        return id;
    fmod_check(channel.set_channel_group(state.channel_groups[group]));
    state.channel_map[id] = channel;
    return id;
}

namespace
{
// The channel of a live id, or null; when report is set, an id that is not live warns.
const audio::Channel* live_channel(int id, bool report)
{
    const auto& map = audio_state().channel_map;
    const auto found = map.find(id);
    if (found != map.end())
        return &found->second;
    if (report)
        report_warning("Channel ID was not valid");
    return nullptr;
}
} // namespace

void stop_channel(int id)
{
    // A stopped channel is gone at once: its id is no longer live, so a second stop before the
    // next update (a component that leaves its scene twice) is silent. A channel whose sound has
    // ended since the last update has nothing left to stop: its stale handle is not an error.
    if (const audio::Channel* channel = live_channel(id, false))
    {
        const audio::Result stopped = channel->stop();
        if (stopped != audio::Result::invalid_handle)
            fmod_check(stopped);
        audio_state().channel_map.erase(id);
    }
}

bool channel_exists(int id)
{
    return audio_state().channel_map.count(id) != 0;
}

void set_channel_position(int id, const glm::vec3& position)
{
    if (const audio::Channel* channel = live_channel(id, true))
        fmod_check(channel->set_3d_attributes(&position, nullptr));
}

void set_channel_volume(int id, float volume)
{
    if (const audio::Channel* channel = live_channel(id, true))
        fmod_check(channel->set_volume(volume));
}

void set_channel_3d(int id)
{
    if (const audio::Channel* channel = live_channel(id, true))
        fmod_check(channel->set_mode(audio::mode_3d));
}

void set_channel_loop(int id)
{
    if (const audio::Channel* channel = live_channel(id, true))
        fmod_check(channel->set_mode(audio::mode_loop_normal));
}

namespace
{
// A null handle is reported as the error "<what> was nullptr"; true when the handle is set.
template <class Handle>
bool handle_set(const Handle& handle, const char* what)
{
    if (handle)
        return true;
    report_error(std::string(what) + " was nullptr");
    return false;
}
} // namespace

std::vector<audio::EventDescription> get_bank_events(audio::Bank bank)
{
    if (!handle_set(bank, "Bank"))
        return {};
    int count = 0;
    fmod_check(bank.get_event_count(&count));
    std::vector<audio::EventDescription> events(static_cast<size_t>(std::max(count, 0)));
    int written = 0;
    fmod_check(bank.get_event_list(events.data(), count, &written));
    events.resize(static_cast<size_t>(std::clamp(written, 0, count)));
    return events;
}

std::vector<audio::ParameterDescription> get_event_parameters(audio::EventDescription description)
{
    if (!handle_set(description, "EventDescription"))
        return {};
    int count = 0;
    fmod_check(description.get_parameter_count(&count));
    std::vector<audio::ParameterDescription> parameters(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        fmod_check(description.get_parameter_by_index(i, &parameters[static_cast<size_t>(i)]));
    return parameters;
}

std::string get_event_path(audio::EventDescription description)
{
    if (!handle_set(description, "EventDescription"))
        return {};
    std::string path;
    fmod_check(description.get_path(&path));
    return path;
}

audio::EventInstance create_event_instance(audio::EventDescription description)
{
    if (!handle_set(description, "EventDescription"))
        return {};
    audio::EventInstance instance;
    fmod_check(description.create_instance(&instance));
    return instance;
}

void start_event_instance(audio::EventInstance instance)
{
    if (handle_set(instance, "EventInstance"))
        fmod_check(instance.start());
}

void stop_event_instance(audio::EventInstance instance)
{
    if (handle_set(instance, "EventInstance"))
        fmod_check(instance.stop(audio::StopMode::allow_fadeout));
}

void release_event_instance(audio::EventInstance instance)
{
    if (handle_set(instance, "EventInstance"))
        fmod_check(instance.release());
}

void set_event_position(audio::EventInstance instance, const glm::vec3& position)
{
    if (!handle_set(instance, "EventInstance"))
        return;
    audio::Attributes3D attributes;
    fmod_check(instance.get_3d_attributes(&attributes));
    attributes.position = position;
    fmod_check(instance.set_3d_attributes(attributes));
}

void set_event_parameter(audio::EventInstance instance, int index, float value)
{
    if (handle_set(instance, "EventInstance"))
        fmod_check(instance.set_parameter_value_by_index(index, value));
}

void drop_event_instance(audio::EventInstance* instance)
{
    if (instance == nullptr || !*instance)
        return;
    release_event_instance(*instance);
    *instance = {};
}
