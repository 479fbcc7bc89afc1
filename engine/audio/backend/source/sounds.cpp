// Sounds: the decoding of a sound file (libsndfile) and the Sound handle.
#include "engine/audio/backend/audio_state.h"

#include <filesystem>

namespace audio
{
// Reads the whole file into 16-bit samples. Mono and stereo are kept as they are; with more
// channels each frame is averaged into one mono sample. The result is written only after the read
// has succeeded, so a failure leaves out untouched.
Result decode(const std::string& path, Decoded& out)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return Result::file_not_found;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return Result::file_bad;
    if (info.channels < 1 || info.samplerate < 1)
    {
        sf_close(file);
        return Result::file_bad;
    }
    // The frame count of compressed files is an estimate: read until the decoder stops.
    std::vector<short> frames;
    // libsndfile counts in frames here, so the buffer holds 4096 samples per channel and each read
    // yields read * channels samples.
    std::vector<short> chunk(4096 * static_cast<size_t>(info.channels));
    for (sf_count_t read; (read = sf_readf_short(file, chunk.data(), 4096)) > 0;)
        frames.insert(frames.end(), chunk.begin(), chunk.begin() + read * info.channels);
    // The error has to be fetched before sf_close, which frees the handle.
    const bool failed = sf_error(file) != SF_ERR_NO_ERROR;
    sf_close(file);
    if (failed)
        return Result::file_bad;
    out.rate = info.samplerate;
    // Counted from what was decoded: 44100 stereo samples make 22050 frames.
    out.frames = static_cast<sf_count_t>(frames.size()) / info.channels;
    if (info.channels <= 2)
    {
        out.channels = info.channels;
        out.samples = std::move(frames);
        return Result::ok;
    }
    out.channels = 1;
    out.samples.resize(static_cast<size_t>(out.frames));
    for (sf_count_t frame = 0; frame < out.frames; ++frame)
    {
        int sum = 0;
        for (int c = 0; c < info.channels; ++c)
            sum += frames[static_cast<size_t>(frame * info.channels + c)];
        // The sum is an int because it can exceed a short: six channels at 30000 add up to 180000,
        // and the average is 30000 again.
        out.samples[static_cast<size_t>(frame)] = static_cast<short>(sum / info.channels);
    }
    return Result::ok;
}

// ---------------------------------------------------------------------------------------------
// Sound

Result Sound::release() const
{
    SoundState* self = find_in(registry().sounds, m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    // The ids are gathered first so that end_channel does not run while the channel map is being
    // walked. The channels end before the buffer is deleted because OpenAL refuses to delete a
    // buffer still attached to a source.
    std::vector<uint64_t> playing;
    for (const auto& [id, channel] : registry().channels)
        if (channel.sound == m_id)
            playing.push_back(id);
    for (uint64_t id : playing)
        end_channel(id);
    const SystemState* system = find_in(registry().systems, self->system);
    if (self->buffer != 0 && system != nullptr && use_openal(*system))
        alDeleteBuffers(1, &self->buffer);
    registry().sounds.erase(m_id);
    return Result::ok;
}

Result Sound::get_length(unsigned* milliseconds) const
{
    // Adding 0.5 rounds to the nearest millisecond: 0.0126 s gives 13.1, cut to 13.
    return read_state(find_in(registry().sounds, m_id), milliseconds,
                      [](const SoundState& self)
                      { return static_cast<unsigned>(self.length * 1000.0 + 0.5); });
}
} // namespace audio
