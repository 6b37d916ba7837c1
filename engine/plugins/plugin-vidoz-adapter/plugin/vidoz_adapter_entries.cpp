// The plug-in's C entries: the command entry, the video-processing switch and the service
// entries of the glue. No exception leaves an entry.

#include "vidoz_adapter_entries.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <vector>

#include "live_adapter_glue/set_proto_closure.hpp"
#include "process_with_vidoz_and_render.hpp"
#include "proto_google_orrin/generic_shared/defined_ident/process_enabled_info.msg.hpp"
#include "vidoz_logger.hpp"
#include "vidoz_rtc_engine.hpp"
#include "vudo_base/entry_body.hpp"
#include "vudo_base/logger_export.hpp"
#include "vudo_base/plugin_declaration.hpp"
#include "vudo_proto_helpers/build_target_info.hpp"
#include "vudo_proto_helpers/plugin_live_closure_proto_export.hpp"

namespace engine_pointer_either_data = vudo_google_proto::generic_shared::defined_ident::
    process_enabled_info::process_enabled_info::engine_pointer_either_data;

using live_adapter_glue::set_proto_closure;
using vidoz_adapter::VidozLogger;
using vidoz_adapter::VidozRtcEngine;
using vudo_base::EntryBody;
using vudo_proto_helpers::PluginLiveClosureProtoExport;
using ProcessEnabledInfo =
    ::vudo_google_proto::generic_shared::defined_ident::process_enabled_info::ProcessEnabledInfo;

VUDO_DECLARE_PLUGIN(vidoz_adapter)

VUDO_EXPORT_PRINT_LOG_WITH_LEVEL_INTEGER(plugin_g_vidoz_adapter_29_0_print_log_with_level_integer)
VUDO_EXPORT_PRINT_LOG_LIMITED_WITH_CLOSURE(
    plugin_g_vidoz_adapter_31_0_print_log_limited_with_closure)
VUDO_EXPORT_GET_LOG_DIRECTORY_PATH(plugin_g_vidoz_adapter_80_0_get_log_directory_path,
                                   "extern-live-custom-vidoz")

namespace {

// Switches face processing of the named engine's frames on (an ident is present) or off.
std::int32_t allow_process_video_buffer(const std::uint8_t* data, std::size_t length) {
    if (!data) return -12;
    if (length == 0) return -14;
    ProcessEnabledInfo info;
    const std::int32_t parse_code = set_proto_closure<ProcessEnabledInfo>(&info, data, length);
    if (parse_code != 0) {
        VidozLogger::print_vidoz_log_string_error(
            fmt::format("ProcessEnabledInfo set err: {}", parse_code));
        return parse_code;
    }
    const auto& engine_pointer = info.engine_pointer_either_data;
    // The alternatives in order: vidoz 11, tencent 12, zgo 13, volcano 14.
    if (!engine_pointer || engine_pointer->index() != 0) {
        VidozLogger::print_vidoz_log_string_error("has_engine_pointer_vidoz err");
        return -124;
    }
    auto engine = VidozRtcEngine::hold_engine(
        std::get<engine_pointer_either_data::EnginePointerVidoz>(*engine_pointer).value);
    if (!engine) {
        VidozLogger::print_vidoz_log_string_error("has_engine_pointer_vidoz err: " +
                                                  engine.error());
        return -124;
    }
    (*engine)->set_observer_read_write(info.enabled_ident.has_value());
    return 0;
}

}  // namespace

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
    plugin_c_vidoz_adapter_10_0_process_to_live_vidoz_client_request
    VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_REQUEST_WITH_REPLY) {
    constexpr EntryBody entry(
        "plugin_c_vidoz_adapter_10_0_process_to_live_vidoz_client_request error: ");
    return entry.guarded([&] {
        if (!reply) return entry.failed_null("reply callback");
        return vidoz_adapter::process_to_live_vidoz_client_request(request, request_len, ctx,
                                                                   reply);
    });
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_vidoz_adapter_20_0_allow_process_video_buffer
VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_BYTES) {
    constexpr EntryBody entry("plugin_c_vidoz_adapter_20_0_allow_process_video_buffer error: ");
    return entry.guarded([&] { return allow_process_video_buffer(data, length); });
}

// Launch facts, directories and build information.

extern "C" VUDO_PLUGIN_EXPORT bool plugin_g_vidoz_adapter_40_0_get_video_buffer_format_is_rgba() {
    try {
        return PluginLiveClosureProtoExport::get_video_buffer_format_is_rgba();
    } catch (...) {
        return false;
    }
}

extern "C" VUDO_PLUGIN_EXPORT std::size_t plugin_g_vidoz_adapter_40_1_get_log_level_enumerate(
    std::size_t* out) {
    try {
        std::size_t level = 0;
        return PluginLiveClosureProtoExport::set_log_level_enumerate_integer_pointer(out ? out
                                                                                         : &level);
    } catch (...) {
        return 4;
    }
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_vidoz_adapter_40_2_get_build_info_with_proto(
    void* ctx, PluginReplyCallback reply) {
    constexpr EntryBody entry("plugin_g_vidoz_adapter_40_2_get_build_info_with_proto error: ");
    return entry.guarded([&] {
        if (!reply) return entry.failed_null("reply callback");
        const std::vector<std::uint8_t> bytes =
            vudo_proto_helpers::AutoProtoBuildInfoMethod::get_compiled_time_stamp_target()
                .encode_to_vec();
        return reply(ctx, bytes.data(), bytes.size());
    });
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_vidoz_adapter_80_1_get_storage_directory_path(
    void* ctx, vudo_base::ContextPathCallback reply) {
    constexpr EntryBody entry("plugin_g_vidoz_adapter_80_1_get_storage_directory_path error: ");
    return entry.guarded([&] {
        if (!reply) return entry.failed_null("reply callback");
        return PluginLiveClosureProtoExport::get_storage_directory_path(
            PluginLiveClosureProtoExport::from_live_index_enum(
                vudo_proto_helpers::LiveIndexEnum::Vidoz),
            ctx, reply);
    });
}

// Forwarders to other plug-ins: the proxy stub's result (0 when the target was called).

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_g_vidoz_adapter_12_2_shared_memory_writer_write_data(
    const std::uint8_t* ident, std::size_t ident_len, const std::uint8_t* pixels,
    std::uint32_t width, std::uint32_t height, std::uint32_t bytes_per_pixel,
    std::uint32_t rotation, bool is_rgba) {
    return plugin_r_frame_store_12_2_shared_memory_writer_write_data(
        ident, ident_len, pixels, width, height, bytes_per_pixel, rotation, is_rgba);
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_g_vidoz_adapter_12_5_shared_memory_wrapped_command(const std::uint8_t* request,
                                                          std::size_t request_len, void* ctx,
                                                          PluginReplyCallback reply) {
    return plugin_r_command_hub_11_0_process_to_native_memory_client_request(request, request_len,
                                                                             ctx, reply);
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_vidoz_adapter_51_0_process_face_video_buffer(
    const std::uint8_t* ident, std::size_t ident_len, const std::uint8_t* source_pixels,
    std::uint8_t* target_pixels, std::size_t width, std::size_t height,
    std::size_t bytes_per_pixel) {
    return plugin_r_command_hub_10_0_process_face_effect_video_buffer(
        ident, ident_len, source_pixels, target_pixels, width, height, bytes_per_pixel);
}

// The command hub writes the camera-access answer through the flag's pointer.
extern "C" VUDO_PLUGIN_EXPORT bool plugin_g_vidoz_adapter_50_0_valid_has_video_capture_access() {
    bool flag = false;
    const std::int32_t code = plugin_r_command_hub_50_0_valid_has_video_capture_access(&flag);
    if (code != 0)
        VidozLogger::print_vidoz_log_string_error(
            "plugin_g_vidoz_adapter_50_0_valid_has_video_capture_access error: " +
            std::to_string(code));
    return flag;
}
