#include "wav_tracks/wav_file.hpp"

#include <sndfile.h>

#include <memory>

namespace wav_tracks {

namespace {

struct CloseSoundFile {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

struct OpenWav {
    std::unique_ptr<SNDFILE, CloseSoundFile> file;
    SF_INFO info{};
};

// The file opened for reading when libsndfile takes it for a WAV file, else why not.
std::expected<OpenWav, std::string> open_wav(const std::string& path) {
    OpenWav wav;
    wav.file.reset(sf_open(path.c_str(), SFM_READ, &wav.info));
    if (!wav.file) return std::unexpected(path + " is no WAV file: " + sf_strerror(nullptr));
    const int container = wav.info.format & SF_FORMAT_TYPEMASK;
    if (container != SF_FORMAT_WAV && container != SF_FORMAT_WAVEX) {
        SF_FORMAT_INFO named{};
        named.format = container;
        sf_command(nullptr, SFC_GET_FORMAT_INFO, &named, sizeof named);
        return std::unexpected(path + " is no WAV file: it is " +
                               (named.name ? named.name : "another kind of sound file"));
    }
    return wav;
}

}  // namespace

std::optional<std::int64_t> wav_duration_ms(const std::string& path) {
    const auto wav = open_wav(path);
    if (!wav) return std::nullopt;
    return wav->info.frames * 1000 / wav->info.samplerate;
}

std::expected<WavSound, std::string> read_wav(const std::string& path) {
    auto wav = open_wav(path);
    if (!wav) return std::unexpected(std::move(wav.error()));
    WavSound sound;
    sound.channels = static_cast<std::uint32_t>(wav->info.channels);
    sound.sample_rate = static_cast<std::uint32_t>(wav->info.samplerate);
    sound.samples.resize(static_cast<std::size_t>(wav->info.frames) * sound.channels);
    const sf_count_t read = sf_readf_float(wav->file.get(), sound.samples.data(), wav->info.frames);
    sound.samples.resize(static_cast<std::size_t>(read) * sound.channels);
    return sound;
}

}  // namespace wav_tracks
