#include "silent_wav.hpp"

#include <fstream>

namespace wav_tracks::test {

bool write_silent_wav(const std::string& path, std::uint32_t ms) {
    const std::uint32_t data = ms * 16;
    std::string bytes;
    const auto add32 = [&](std::uint32_t value) {
        for (int n = 0; n < 4; ++n) bytes.push_back(static_cast<char>(value >> (8 * n)));
    };
    const auto add16 = [&](std::uint16_t value) {
        bytes.push_back(static_cast<char>(value));
        bytes.push_back(static_cast<char>(value >> 8));
    };
    bytes += "RIFF";
    add32(36 + data);
    bytes += "WAVEfmt ";
    add32(16);
    add16(1);
    add16(1);
    add32(8000);
    add32(16000);
    add16(2);
    add16(16);
    bytes += "data";
    add32(data);
    bytes.append(data, '\0');
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace wav_tracks::test
