// Event instances: their layers' channels, fade-outs and parameter volumes, and the EventInstance handle.
#include "engine/audio/backend/audio_state.h"

#include <cmath>

namespace audio
{
// A released instance counts as gone here even while its layers still sound, so the handle methods
// that look it up this way answer invalid_handle after release(). The entry itself can stay in the
// registry until StudioSystem::update finds it silent.
InstanceState* live_instance(uint64_t id)
{
    InstanceState* instance = find_in(registry().instances, id);
    return instance != nullptr && !instance->released ? instance : nullptr;
}

// Asks each held channel whether it still plays and zeroes the ids of those that do not, so a call
// also tidies the instance. The loop has no early exit: leaving at the first playing layer would
// keep ended ids in the slots after it.
bool instance_playing(InstanceState& instance)
{
    bool any = false;
    for (uint64_t& channel : instance.channels)
    {
        // Starts false so that an empty slot, id 0, counts as silent without a query.
        bool playing = false;
        if (channel != 0)
            Channel(channel).is_playing(&playing);
        if (!playing)
            channel = 0;
        any = any || playing;
    }
    return any;
}

void fade_out_instance(InstanceState& instance, double seconds)
{
    for (uint64_t id : instance.channels)
    {
        const LiveChannel live = live_channel(id);
        // A layer already fading keeps its fade: with a 2 s fade and 0.5 s left, a second request
        // would otherwise put fade_left back to 2 and prolong the sound.
        if (live.channel == nullptr || live.channel->fade_total > 0.0)
            continue;
        live.channel->fade_total = seconds;
        live.channel->fade_left = seconds;
    }
}

// Cuts the layers off at once. The slots are zeroed too, so that after a restart a layer that
// fails to play holds 0 and not the id of its previous channel.
void stop_instance(InstanceState& instance)
{
    for (uint64_t& channel : instance.channels)
    {
        if (channel != 0)
            Channel(channel).stop();
        channel = 0;
    }
}

namespace
{
float layer_volume(const LayerData& layer, const DescriptionState& event, const std::vector<float>& values)
{
    if (layer.volume_parameter < 0)
        return layer.volume;
    const ParameterDescription& parameter = event.parameters[static_cast<size_t>(layer.volume_parameter)];
    const float range = parameter.maximum - parameter.minimum;
    // A range of zero would divide by zero; t = 0 then selects at_minimum.
    const float t = range > 0.0f
                        ? (values[static_cast<size_t>(layer.volume_parameter)] - parameter.minimum) / range
                        : 0.0f;
    return layer.volume * std::max(0.0f, layer.at_minimum + t * (layer.at_maximum - layer.at_minimum));
}
} // namespace

// Pushes the stored values and attributes to the channels, so the setters change the instance
// first and then call this. Slot i belongs to layer i of the description; slots without a channel
// are skipped.
void apply_instance(const InstanceState& instance)
{
    const DescriptionState* event = find_in(registry().descriptions, instance.description);
    if (event == nullptr)
        return;
    for (size_t i = 0; i < instance.channels.size() && i < event->layers.size(); ++i)
    {
        const Channel channel(instance.channels[i]);
        if (!channel)
            continue;
        channel.set_volume(layer_volume(event->layers[i], *event, instance.values));
        channel.set_3d_attributes(&instance.attributes.position, &instance.attributes.velocity);
    }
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
    // Starting a playing instance restarts it: the old channels go first, or they would play on
    // with no slot holding their ids.
    stop_instance(*self);
    const System core(studio->core);
    Result result = Result::ok;
    for (size_t i = 0; i < event->layers.size(); ++i)
    {
        const LayerData& layer = event->layers[i];
        if (layer.sound == 0)
            continue;
        Channel channel;
        // Played paused, so that nothing is heard before the mode, volume and position are set.
        const Result played = core.play_sound(Sound(layer.sound), {}, true, &channel);
        if (played != Result::ok)
        {
            // The first failure is kept as the result, but the remaining layers still start, so an
            // error here does not mean silence.
            result = result == Result::ok ? played : result;
            continue;
        }
        channel.set_mode((layer.loop ? mode_loop_normal : mode_loop_off) |
                         (event->spatial ? mode_3d : mode_2d));
        self->channels[i] = channel.id();
    }
    apply_instance(*self);
    // Unpausing waits until every layer is set up, which also lets the layers begin close
    // together.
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
    // Without a description or a positive fade time there is nothing to fade over, so the layers
    // are cut even when a fade-out was allowed.
    if (mode == StopMode::allow_fadeout && event != nullptr && event->fade_out > 0.0f)
        fade_out_instance(*self, event->fade_out);
    else
        stop_instance(*self);
    return Result::ok;
}

Result EventInstance::release() const
{
    InstanceState* self = live_instance(m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    self->released = true;
    // A silent instance goes at once; a sounding one plays on and is erased by a later
    // StudioSystem::update. It can no longer be stopped through its handle, so stop() has to come
    // before release().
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
    // std::clamp would let a NaN through, since its comparisons are false, and the NaN would reach
    // the layer volumes. Finite values out of range are accepted and clamped: 12 in a range of 0
    // to 10 is stored as 10.
    if (index < 0 || static_cast<size_t>(index) >= event->parameters.size() || !std::isfinite(value))
        return Result::invalid_param;
    const ParameterDescription& parameter = event->parameters[static_cast<size_t>(index)];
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
    // Called for its side effect: it zeroes the slots of ended layers, so the caller gets a null
    // channel for them.
    instance_playing(*self);
    *channel = Channel(self->channels[static_cast<size_t>(layer)]);
    return Result::ok;
}
} // namespace audio
