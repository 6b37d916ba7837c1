#include "photo_img_instance.hpp"

#include "pepper_canvas/pepper_canvas_entries.hpp"
#include "video_render_instance.hpp"

namespace photo_video_render {

PP_ImageDataFormat get_video_pepper_format(bool is_rgba) {
    return is_rgba ? PP_IMAGEDATAFORMAT_RGBA_PREMUL : PP_IMAGEDATAFORMAT_BGRA_PREMUL;
}

std::int32_t read_data_closure(void* owner, const std::uint8_t* data, std::uint64_t width,
                               std::uint64_t height, std::uint64_t rotation, bool is_rgba) {
    static_cast<VideoRenderInstance*>(owner)->copy_frame(data, width, height, rotation, is_rgba);
    return 0;
}

PhotoImgInstance::PhotoImgInstance(void* owner)
    : m_owner(owner), m_empty_buffer(256 * 256 * 4, 0) {}

std::int32_t PhotoImgInstance::read_data_from_memory_or_empty(bool* first_frame) {
    if (plugin_g_pepper_canvas_20_0_memory_channel_reader_read_data(m_owner, &read_data_closure) ==
        0) {
        if (m_no_frame_yet) {
            m_no_frame_yet = 0;
            *first_frame = true;
        }
    } else {
        read_data_closure(m_owner, m_empty_buffer.data(), m_empty_width, m_empty_height, m_rotation,
                          false);
    }
    return 0;
}

}  // namespace photo_video_render
