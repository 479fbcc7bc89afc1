#include "engine/resources/audio_bank.h"

#include "engine/audio/backend/audio.h"
#include "engine/base/report.h"
#include "engine/resources/resource_manager.h"

namespace
{
constexpr const char* master_bank_name = "Master Bank.bank_master";

// Whether no bank of the resources is loaded yet (banks are never unloaded): the bank loading
// now is the first.
bool no_bank_loaded(ResourceManager& manager)
{
    for (const auto& [name, bank] : manager.table<AudioBank>())
        if (bank.is_loaded())
            return false;
    return true;
}
} // namespace

bool MasterAudioBank::do_load()
{
    fmod_check(audio_state().studio_system.load_bank_file(m_path, 0, &m_bank_handle));
    return true;
}

bool AudioBank::do_load()
{
    fmod_check(audio_state().studio_system.load_bank_file(m_path, 0, &m_bank_handle));
    if (ResourceManager* manager = current_resource_manager())
    {
        m_master_bank = manager->get<MasterAudioBank>(master_bank_name);
        m_master_strings = manager->get<MasterAudioBank>("Master Bank.strings.bank_master");
        // The banks load without it, as before; the first bank of the resources to load says so.
        if (!m_master_bank && no_bank_loaded(*manager))
            report_warning("Bank " + m_path + " loads without its master bank: \"" + master_bank_name +
                           "\" is not among the resources");
    }
    for (const audio::EventDescription& description : get_bank_events(m_bank_handle))
        m_events.emplace(get_event_path(description), description);
    return true;
}

void AudioBank::release_handles()
{
    m_master_bank.clear();
    m_master_strings.clear();
}

audio::EventDescription AudioBank::get_event(const std::string& path)
{
    if (!is_loaded())
        report_error("Trying to play unloaded bank");
    const auto found = m_events.find(path);
    if (found != m_events.end())
        return found->second;
    report_error("There is no event on : " + path);
    return {};
}
