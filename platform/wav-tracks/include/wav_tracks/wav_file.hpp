#pragma once
// The length of a WAV file's sound: read from its RIFF header (the "fmt " byte rate and the
// "data" chunk's size); none for a file that is missing or no PCM WAV.

#include <cstdint>
#include <optional>
#include <string>

namespace wav_tracks {

std::optional<std::int64_t> wav_duration_ms(const std::string& path);

}  // namespace wav_tracks
