#pragma once
// Test frames that show tearing: a sequence number, words derived from it, and a CRC-32 of all
// that in the last four bytes. Bytes of two different frames never pass the check.

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace shm_test_frame {

inline std::uint32_t crc_of(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

// Fills at least 16 bytes with the frame of `sequence`.
inline void fill(std::span<std::uint8_t> frame, std::uint64_t sequence) {
    const std::size_t body = frame.size() - 4;
    std::memcpy(frame.data(), &sequence, 8);
    for (std::size_t at = 8; at + 8 <= body; at += 8) {
        const std::uint64_t word = sequence * 0x9E3779B97F4A7C15ULL + at;
        std::memcpy(frame.data() + at, &word, 8);
    }
    for (std::size_t at = body - body % 8; at < body; ++at)
        frame[at] = static_cast<std::uint8_t>(sequence + at);
    const std::uint32_t crc = crc_of(frame.first(body));
    std::memcpy(frame.data() + body, &crc, 4);
}

inline std::uint64_t sequence_of(std::span<const std::uint8_t> frame) {
    std::uint64_t sequence = 0;
    std::memcpy(&sequence, frame.data(), 8);
    return sequence;
}

inline bool intact(std::span<const std::uint8_t> frame) {
    if (frame.size() < 16) return false;
    std::uint32_t stored = 0;
    std::memcpy(&stored, frame.data() + frame.size() - 4, 4);
    return crc_of(frame.first(frame.size() - 4)) == stored;
}

}  // namespace shm_test_frame
