#pragma once
// Raw screen segments: how the interface hands screen images to the adapters' custom-capture
// threads. One named POSIX segment per key and index holds the newest image: width (u32 at 0),
// height (u32 at 4), width x height x 4 pixel bytes at 8 and an end-marker word after them,
// 0xA5A5A5A5 once the image is complete (0 while it is being written); width x height x 4 + 12
// bytes in all, host byte order. Every write makes the segment anew and leaves it in place, so
// a reader that still has the old one mapped is not disturbed. This is the one definition of the
// format: the frame-reader add-on writes it and the adapters read it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vudo_shared_memory::shm_utils {

inline constexpr std::uint32_t kEndMarker = 0xA5A5A5A5;
// Width, height and the end marker.
inline constexpr std::size_t kSegmentOverhead = 12;

// "/veltrano_screen_" + the key in lower-case hexadecimal + "_" + the index in decimal.
std::string segment_name(std::uint64_t key, std::uint32_t index);

// Publishes an image of width x height pixels from the first width x height x 4 of `length`
// bytes. False on failure, with the reason in the calling thread's last error text ("frame_size
// overflow: ..." for sizes past 64 bits or the file-size range, "insufficient data_size: ...",
// "shm_open failed, ...", "ftruncate failed, ...", "mmap failed, ..."); every call first empties
// that text.
bool write_frame_to_shm(std::uint64_t key, std::uint32_t index, std::uint32_t width,
                        std::uint32_t height, const std::uint8_t* data, std::size_t length);

// Reads the image into `pixels` (emptied first, then resized to the frame size) and its size into
// `width` and `height`. A frame whose marker is not set before and after the copy is tried again,
// three attempts in all with short pauses; when no attempt gave a whole copy, `pixels` is emptied,
// so a torn frame never leaves the reader. Sizes are in checked arithmetic: a header whose frame
// passes 64 bits or the segment reads as nothing. True exactly when `pixels` holds a whole,
// non-empty frame afterwards. Never touches the last error text.
bool read_frame_from_shm(std::uint64_t key, std::uint32_t index, std::vector<std::uint8_t>& pixels,
                         std::uint32_t& width, std::uint32_t& height);

// The calling thread's last error text of write_frame_to_shm.
std::string& last_error_message();

}  // namespace vudo_shared_memory::shm_utils
