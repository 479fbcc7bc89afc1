// Test fixtures of the audio system: tone files written with libsndfile, and the audio system
// started on the silent device, whose clock only the test moves.
#pragma once

#include "engine/audio/backend/audio.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/temp_tree.h"

#include <memory>
#include <string>

// Writes a mono 16-bit wav of a 440 Hz tone lasting seconds at 8000 Hz; true when written.
bool write_tone(const std::string& path, double seconds);

// audio_init on the silent device for the test's life, audio_shutdown after it.
class SilentAudio
{
public:
    SilentAudio() { audio_init(audio::init_silent_output); }
    ~SilentAudio() { audio_shutdown(); }
    SilentAudio(const SilentAudio&) = delete;
    SilentAudio& operator=(const SilentAudio&) = delete;

    // Moves the silent clock on, then runs the frame's audio update.
    void play_for(double seconds) const
    {
        audio_state().core_system.advance_clock(seconds);
        audio_update();
    }
};

// A resources/ tree of tone files and bank files, scanned by its own resource manager, which is
// installed as the current one for the fixture's life; the audio system runs on the silent
// device. Tones: "sounds/short.wav" (0.1 s) and "sounds/long.wav" (1 s).
class BankTree
{
public:
    BankTree();
    ~BankTree();
    BankTree(const BankTree&) = delete;
    BankTree& operator=(const BankTree&) = delete;

    // Writes a bank file under banks/ (before scan()).
    void bank(const std::string& name, const std::string& text) const;
    // Scans the tree into the manager.
    void scan();

    ResourceManager& manager() { return *m_manager; }

    TempTree m_tree;
    SilentAudio m_audio;

private:
    std::unique_ptr<ResourceManager> m_manager;
    ResourceManager* m_previous = nullptr;
};

// A layer line of a bank: {"sound": "../sounds/<tone>", ...more}.
std::string layer(const std::string& tone, const std::string& more = "");
