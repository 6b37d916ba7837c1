#pragma once
// The copy of frame bytes into a slot. A large frame is written with non-temporal stores: the
// four slots of a 1080p channel and the source (five times 8.3 MB) do not fit the last-level
// cache, so ordinary stores would first read every destination line and then evict the source;
// streaming stores write whole lines to memory without reading them. Small frames, which stay
// in the cache for the readers, use memcpy.

#include <cstddef>
#include <cstdint>

namespace vudo_shared_memory {

// Frames of at least this many bytes are streamed.
inline constexpr std::size_t kStreamingCopyThreshold = std::size_t{4} << 20;

struct FrameCopy {
    // Copies `size` bytes; the stores are complete and ordered before any later store when it
    // returns, so the caller may publish the slot at once.
    static void copy_frame_bytes(std::uint8_t* to, const std::uint8_t* from, std::size_t size);
    // The streaming copy alone, whatever the size (the benchmark compares both).
    static void copy_streaming(std::uint8_t* to, const std::uint8_t* from, std::size_t size);
};

}  // namespace vudo_shared_memory
