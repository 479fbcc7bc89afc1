/*
 * Builds the surroundings of an audio test: sine tones and bank files in a temporary tree, and a
 * resource manager made current until the fixture ends. Construction writes the tones but does not
 * scan, so a test adds its banks first and then calls scan.
 */
#include "audio_fixtures.h"

#include <cmath>
#include <sndfile.h>
#include <vector>

bool write_tone(const std::string& path, double seconds)
{
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    // One sample per frame of the mono file: 0.1 s at 8000 Hz gives 800.
    std::vector<short> samples(static_cast<size_t>(seconds * info.samplerate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            static_cast<short>(8000.0 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / 8000.0));
    const sf_count_t written = sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
    return written == static_cast<sf_count_t>(samples.size());
}

BankTree::BankTree()
{
    m_tree.make_folder("sounds");
    write_tone(m_tree.path("sounds/short.wav"), 0.1);
    write_tone(m_tree.path("sounds/long.wav"), 1.0);
    m_manager = std::make_unique<ResourceManager>(m_tree.path());
    m_previous = set_current_resource_manager(m_manager.get());
}

BankTree::~BankTree()
{
    // Put back before the member m_manager is destroyed, so the current manager never points at a
    // deleted one.
    set_current_resource_manager(m_previous);
}

void BankTree::bank(const std::string& name, const std::string& text) const
{
    m_tree.write("banks/" + name, text);
}

void BankTree::scan()
{
    m_manager->scan_resources();
}

std::string layer(const std::string& tone, const std::string& more)
{
    // The path climbs out of banks/, where bank() puts its files.
    return R"({"sound": "../sounds/)" + tone + "\"" + (more.empty() ? "" : ", " + more) + "}";
}
