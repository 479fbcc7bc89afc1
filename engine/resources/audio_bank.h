// Sound bank resources. A ".bank" file becomes an AudioBank: its events by path, from which
// StudioEvents take the descriptions they make instances of. The two master banks
// ("Master Bank.bank_master" and "Master Bank.strings.bank_master") are MasterAudioBanks, loaded
// with the first AudioBank. Banks stay loaded until the audio system shuts down.
#pragma once

#include "engine/audio/backend/audio_layer.h"
#include "engine/resources/resource.h"

#include <map>
#include <string>

class MasterAudioBank : public Resource
{
public:
    using Resource::Resource;

    // Reads the bank file at m_path into m_bank_handle. A file the layer cannot read is reported
    // ("Fmod Error, Error Code : N") and the bank still counts as loaded, with a null handle.
    bool do_load() override;
    // Refuses: banks go only when the whole audio system unloads them.
    bool do_unload() override { return false; }

    audio::Bank m_bank_handle;
};

class AudioBank : public Resource
{
public:
    using Resource::Resource;

    // Reads the bank file at m_path, makes sure both master banks are loaded (when the resources
    // hold no "Master Bank.bank_master", the first bank to load warns once, naming it), then fills m_events
    // from the bank's events (the first description of a path wins). A bank the layer cannot
    // read is reported and counts as loaded with a null handle and no events.
    bool do_load() override;
    // Refuses, as MasterAudioBank's.
    bool do_unload() override { return false; }
    void release_handles() override;

    // The description of the event at path. A bank that is not loaded reports the error
    // "Trying to play unloaded bank" and is searched all the same; a path the bank does not hold
    // reports "There is no event on : " + path and gives a null description.
    audio::EventDescription get_event(const std::string& path);
    // A menu titled with path that lists every event path of the bank; choosing one copies it
    // into path. True in the call of the choice.
    bool show_event_picker(std::string& path);

    audio::Bank m_bank_handle;
    std::map<std::string, audio::EventDescription> m_events; // by event path

private:
    // The references this bank's load took on the master banks, kept while it lives.
    ResourceHandler<MasterAudioBank> m_master_bank;
    ResourceHandler<MasterAudioBank> m_master_strings;
};
