#pragma once
// The frame image of one render instance: the image the newest frame is copied into, where it
// is painted, the rotation last seen, and the transparent 256 x 256 image shown while no frame
// can be read.

#include <cstdint>
#include <vector>

#include "pepper/cpp/image_data.hpp"

namespace photo_video_render {

// Premultiplied BGRA (0) for BGRA frames, premultiplied RGBA (1) for RGBA ones.
PP_ImageDataFormat get_video_pepper_format(bool is_rgba);

// The copy routine handed to the frame read entry: `owner` is the render instance. Always 0.
std::int32_t read_data_closure(void* owner, const std::uint8_t* data, std::uint64_t width,
                               std::uint64_t height, std::uint64_t rotation, bool is_rgba);

class PhotoImgInstance {
  public:
    explicit PhotoImgInstance(void* owner);

    // Reads the newest frame into the image through the read entry, or copies the empty image
    // when the read fails; sets *first_frame on the first frame read. Always 0.
    std::int32_t read_data_from_memory_or_empty(bool* first_frame);

    std::uint8_t m_no_frame_yet = 1;
    std::uint8_t m_no_paint_yet = 1;
    void* m_owner;
    std::int64_t m_view_width = 1;
    std::int64_t m_view_height = 1;
    std::uint8_t m_realloc = 0;
    std::int32_t m_origin_x = 0;
    std::int32_t m_origin_y = 0;
    pp::ImageData m_image;
    std::uint64_t m_rotation = 1;
    std::vector<std::uint8_t> m_empty_buffer;
    std::uint64_t m_empty_width = 256;
    std::uint64_t m_empty_height = 256;
};

}  // namespace photo_video_render
