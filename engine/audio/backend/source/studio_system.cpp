// The studio system: a core system it owns and drives, and the banks loaded into it.
#include "engine/audio/backend/audio_state.h"

#include <filesystem>

namespace audio
{
// Stricter than looking the id up in the registry: the studio's core system must be live too.
// EventInstance::start() relies on this before it plays on the core.
StudioState* live_studio(uint64_t id)
{
    StudioState* studio = find_in(registry().studios, id);
    return studio != nullptr && live_system(studio->core) != nullptr ? studio : nullptr;
}

// ---------------------------------------------------------------------------------------------
// StudioSystem

Result StudioSystem::create(StudioSystem* system)
{
    if (system == nullptr)
        return Result::invalid_param;
    *system = StudioSystem();
    // The core comes first, so a failure leaves no studio entry behind and the caller holds the
    // null handle written above.
    System core;
    if (const Result result = System::create(&core); result != Result::ok)
        return result;
    const uint64_t id = registry().next_id++;
    registry().studios.emplace(id, StudioState{core.id()});
    *system = StudioSystem(id);
    return Result::ok;
}

Result StudioSystem::initialize(int max_channels, unsigned studio_flags, unsigned core_flags) const
{
    const StudioState* self = find_in(registry().studios, m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    // No studio flags are supported, so anything but 0 is refused before the core is touched;
    // core_flags are passed on to the core.
    if (studio_flags != 0)
        return Result::invalid_param;
    return System(self->core).initialize(max_channels, core_flags);
}

Result StudioSystem::get_core_system(System* system) const
{
    if (system == nullptr)
        return Result::invalid_param;
    // An unknown studio still writes a null System. The core stays owned by the studio, whose
    // release() also releases it.
    const StudioState* self = find_in(registry().studios, m_id);
    *system = System(self == nullptr ? 0 : self->core);
    return self == nullptr ? Result::invalid_handle : Result::ok;
}

// Updates the core, then erases this studio's released instances that have fallen silent. The
// sweep runs even when the core update fails, and the core's result is returned.
Result StudioSystem::update() const
{
    const StudioState* self = find_in(registry().studios, m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    const Result result = System(self->core).update();
    auto& instances = registry().instances;
    for (auto it = instances.begin(); it != instances.end();)
    {
        // Stopped instances that were not released are kept, since their handles may start them
        // again. erase returns the next iterator, so the loop advances only when nothing was
        // erased.
        if (it->second.studio == m_id && it->second.released && !instance_playing(it->second))
            it = instances.erase(it);
        else
            ++it;
    }
    return result;
}

// Reads the bank into local state first and registers it and its events only once everything was
// read, so a failed load leaves neither a bank nor descriptions in the registry.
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
    if (const Result result = read_bank(path, System(self->core), state, events); result != Result::ok)
    {
        // The sounds made before the failure belong to no registered bank, so nothing would
        // release them later.
        for (uint64_t sound : state.sounds)
            Sound(sound).release();
        return result;
    }
    // The bank's id is drawn before those of its events because each description stores it. With
    // next_id at 7 and two events, the bank becomes 7 and the events 8 and 9.
    const uint64_t id = registry().next_id++;
    for (DescriptionState& event : events)
    {
        event.studio = m_id;
        event.bank = id;
        const uint64_t event_id = registry().next_id++;
        registry().descriptions.emplace(event_id, std::move(event));
        state.events.push_back(event_id);
    }
    // Moved in last, when the list of event ids is complete.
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

Result StudioSystem::set_listener_attributes(int listener, const Attributes3D& attributes) const
{
    const StudioState* self = find_in(registry().studios, m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    // The studio keeps no listener of its own; the core checks the index and its result is
    // returned.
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
    // The ids are collected before any bank is freed, so the map is not walked while free_bank
    // works on it.
    std::vector<uint64_t> owned;
    for (const auto& [id, bank] : registry().banks)
        if (bank.studio == m_id)
            owned.push_back(id);
    for (uint64_t id : owned)
        free_bank(id);
    return Result::ok;
}

Result StudioSystem::release() const
{
    const StudioState* self = find_in(registry().studios, m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    // The banks go while the core they were loaded through still exists.
    unload_all();
    const Result result = System(self->core).release();
    // The studio is forgotten whatever the core answered, so the handle is invalid afterwards even
    // when an error is returned.
    registry().studios.erase(m_id);
    return result;
}
} // namespace audio
