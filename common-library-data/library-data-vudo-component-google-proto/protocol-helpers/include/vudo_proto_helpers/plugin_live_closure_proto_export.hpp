#pragma once
// Facts that the live plug-ins' glue asks of the framework side of its library: instance names
// and directories, the log level as an integer and the frame pixel order; and the size and
// format record of one video frame.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "proto_google_orrin/business/information/live_index_message.msg.hpp"
#include "vudo_base/context_pass.hpp"

namespace vudo_proto_helpers {

using LiveIndexEnum = ::vudo_google_proto::business::information::live_index_enum::LiveIndexEnum;

struct PluginLiveClosureProtoExport {
    // "storage-plugin-" and the prefix, as a file name.
    static std::string from_plugin_prefix_name(std::string_view prefix);
    // "storage-live-" and the live engine's name, as a file name.
    static std::string from_live_index_enum(LiveIndexEnum index);
    // The instance's directory below the work root (name + "-storage"), created when missing.
    static std::string storage_live_path(std::string_view name);
    // The instance's directory below the log directory (name + "-log"), created when missing.
    static std::string log_live_path(std::string_view name);
    // The effective launch parameters' log level, 0 Off to 5 Trace; an undeclared level gives 4.
    static std::size_t get_log_level_enumerate_usize();
    // Writes that level through the pointer and returns it.
    static std::size_t set_log_level_enumerate_integer_pointer(std::size_t* out);
    // Calls the callback once with the context and the storage directory's text; its result.
    static std::int32_t get_storage_directory_path(std::string_view name, void* context,
                                                   vudo_base::ContextPathCallback callback);
    // Whether the effective launch parameters ask for RGBA frames (video_buffer_format_back_door).
    static bool get_video_buffer_format_is_rgba();
};

// The size and pixel format of one video frame; m_padding is 0 in every value, copies included.
struct VideoDataMeta {
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    // Bytes per pixel.
    std::uint32_t m_pixel_u8_count = 4;
    std::uint32_t m_rotation = 0;
    // 1 for RGBA order, 0 for BGRA.
    std::uint8_t m_is_rgba = 0;
    std::uint64_t m_padding = 0;

    VideoDataMeta() = default;
    VideoDataMeta(const VideoDataMeta& other) { *this = other; }
    VideoDataMeta& operator=(const VideoDataMeta& other);

    static VideoDataMeta from_video_meta_info(std::uint32_t width, std::uint32_t height,
                                              std::uint32_t pixel_u8_count, std::uint32_t rotation,
                                              std::uint8_t is_rgba);
    std::string debug_text(bool pretty) const;
};

}  // namespace vudo_proto_helpers
