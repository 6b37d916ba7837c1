#pragma once
// One video frame as it travels between the members of a room: the sender's camera picture in
// 32-bit pixels (BGRA32 or RGBA32), borrowed for the length of one call.

#include <cstddef>
#include <cstdint>

namespace trtc::standin {

struct RoomFrame {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t number = 0;  // the sender's frame number
    std::int32_t format = 0;   // a TRTCVideoPixelFormat value
    const char* pixels = nullptr;
    std::size_t size = 0;  // width * height * 4
};

}  // namespace trtc::standin
