#include "vudo_proto_helpers/plugin_live_closure_proto_export.hpp"

#include "vizuzaror_base/files/file_system.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vudo_proto_helpers/service_parameter_request.hpp"

namespace vudo_proto_helpers {

using vizuzaror_base::BaseString0Method;

std::string PluginLiveClosureProtoExport::from_plugin_prefix_name(std::string_view prefix) {
    return BaseString0Method::s_p_2_valid_file_name("storage-plugin-" + std::string(prefix));
}

std::string PluginLiveClosureProtoExport::from_live_index_enum(LiveIndexEnum index) {
    return BaseString0Method::s_p_2_valid_file_name(
        "storage-live-" +
        std::string(vudo_google_proto::enum_name<LiveIndexEnum>(static_cast<std::int32_t>(index))));
}

std::string PluginLiveClosureProtoExport::storage_live_path(std::string_view name) {
    return vizuzaror_base::TraitBaseString3::s_p_3_and_create_dir(
        BaseString0Method::s_p_1_push_path(
            vizuzaror_base::ConstValueDirectory::get_work_root_directory_path(),
            std::string(name) + "-storage"));
}

std::string PluginLiveClosureProtoExport::log_live_path(std::string_view name) {
    return vizuzaror_base::TraitBaseString3::s_p_3_and_create_dir(
        BaseString0Method::s_p_1_push_path(
            vizuzaror_base::ConstValueDirectory::get_log_directory_path(),
            std::string(name) + "-log"));
}

std::size_t PluginLiveClosureProtoExport::get_log_level_enumerate_usize() {
    const std::int32_t level =
        ServiceParameterRequestMethod::once_cell_service_input_parameter_default()
            ->log_level_engine_live_info.log_level_field;
    if (level < 1 || level > 6) return 4;
    return static_cast<std::size_t>(level - 1);
}

std::size_t PluginLiveClosureProtoExport::set_log_level_enumerate_integer_pointer(
    std::size_t* out) {
    const std::size_t level = get_log_level_enumerate_usize();
    *out = level;
    return level;
}

std::int32_t PluginLiveClosureProtoExport::get_storage_directory_path(
    std::string_view name, void* context, vudo_base::ContextPathCallback callback) {
    const std::string path = storage_live_path(name);
    return callback(context, reinterpret_cast<const std::uint8_t*>(path.data()), path.size());
}

bool PluginLiveClosureProtoExport::get_video_buffer_format_is_rgba() {
    const auto request = ServiceParameterRequestMethod::once_cell_service_input_parameter_default();
    return request->video_buffer_format_back_door ==
           static_cast<std::int32_t>(VideoBufferFormat::R_G_B_A);
}

VideoDataMeta& VideoDataMeta::operator=(const VideoDataMeta& other) {
    m_width = other.m_width;
    m_height = other.m_height;
    m_pixel_u8_count = other.m_pixel_u8_count;
    m_rotation = other.m_rotation;
    m_is_rgba = other.m_is_rgba;
    m_padding = 0;
    return *this;
}

VideoDataMeta VideoDataMeta::from_video_meta_info(std::uint32_t width, std::uint32_t height,
                                                  std::uint32_t pixel_u8_count,
                                                  std::uint32_t rotation, std::uint8_t is_rgba) {
    VideoDataMeta meta;
    meta.m_width = width;
    meta.m_height = height;
    meta.m_pixel_u8_count = pixel_u8_count;
    meta.m_rotation = rotation;
    meta.m_is_rgba = is_rgba;
    return meta;
}

std::string VideoDataMeta::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("VideoDataMeta", pretty)
        .field("m_width", m_width)
        .field("m_height", m_height)
        .field("m_pixel_u8_count", m_pixel_u8_count)
        .field("m_rotation", m_rotation)
        .field("m_is_rgba", m_is_rgba)
        .field("m_padding", m_padding)
        .finish();
}

}  // namespace vudo_proto_helpers
