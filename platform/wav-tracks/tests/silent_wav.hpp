#pragma once
// For tests: PCM WAV files of silence (8000 samples a second, 16 bits, mono) of a length.

#include <cstdint>
#include <string>

namespace wav_tracks::test {

// Writes the file; false when it cannot be written.
bool write_silent_wav(const std::string& path, std::uint32_t ms);

}  // namespace wav_tracks::test
