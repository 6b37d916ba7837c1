#include "wav_tracks/wav_file.hpp"

#include <array>
#include <cstring>
#include <fstream>

namespace wav_tracks {

namespace {

std::uint32_t little_32(const char* bytes) {
    std::uint32_t value = 0;
    for (int n = 3; n >= 0; --n) value = (value << 8) | static_cast<std::uint8_t>(bytes[n]);
    return value;
}

}  // namespace

std::optional<std::int64_t> wav_duration_ms(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::array<char, 12> riff{};
    if (!file.read(riff.data(), riff.size()) || std::memcmp(riff.data(), "RIFF", 4) != 0 ||
        std::memcmp(riff.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    std::uint32_t byte_rate = 0;
    for (std::array<char, 8> chunk{}; file.read(chunk.data(), chunk.size());) {
        const std::uint32_t size = little_32(chunk.data() + 4);
        if (std::memcmp(chunk.data(), "fmt ", 4) == 0) {
            std::array<char, 16> format{};
            if (size < format.size() || !file.read(format.data(), format.size()))
                return std::nullopt;
            const std::uint32_t audio_format =
                static_cast<std::uint8_t>(format[0]) | (static_cast<std::uint8_t>(format[1]) << 8);
            if (audio_format != 1) return std::nullopt;
            byte_rate = little_32(format.data() + 8);
            file.seekg(static_cast<std::streamoff>(size - format.size() + (size & 1)),
                       std::ios::cur);
        } else if (std::memcmp(chunk.data(), "data", 4) == 0) {
            if (byte_rate == 0) return std::nullopt;
            return static_cast<std::int64_t>(std::uint64_t{size} * 1000 / byte_rate);
        } else {
            file.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return std::nullopt;
}

}  // namespace wav_tracks
