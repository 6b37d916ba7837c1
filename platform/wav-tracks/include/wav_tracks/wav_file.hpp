#pragma once
// WAV files read through libsndfile: a file's length and its sound as interleaved floats. A WAV
// file is a RIFF WAVE file, WAVE_FORMAT_EXTENSIBLE ones included, in any sample encoding that
// libsndfile decodes (PCM of 8 to 32 bits, 32- and 64-bit float, A-law, µ-law, IMA and Microsoft
// ADPCM, GSM 6.10); integers come as floats from -1 to 1.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace wav_tracks {

struct WavSound {
    std::uint32_t channels = 0;
    std::uint32_t sample_rate = 0;
    std::vector<float> samples;  // interleaved
};

// The length of the file's sound in whole milliseconds; none for a file that is missing or no
// WAV file.
std::optional<std::int64_t> wav_duration_ms(const std::string& path);
// The file's sound, or why it has none ("<path> is no WAV file: <libsndfile's reason>").
std::expected<WavSound, std::string> read_wav(const std::string& path);

}  // namespace wav_tracks
