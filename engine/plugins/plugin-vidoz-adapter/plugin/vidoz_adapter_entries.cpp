// The plug-in's C entries: the command entry, the video-processing switch and the service
// entries of the glue. No exception leaves an entry.

#include "vidoz_adapter_entries.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <vector>

#include "process_with_vidoz_and_render.hpp"
#include "proto_google_orrin/generic_shared/defined_ident/process_enabled_info.msg.hpp"
#include "vidoz_logger.hpp"
#include "vidoz_rtc_engine.hpp"
#include "vudo_base/entry_body.hpp"
#include "vudo_base/plugin_declaration.hpp"
#include "vudo_base/set_proto_closure.hpp"
#include "vudo_proto_helpers/live_plugin_entries.hpp"

namespace engine_pointer_either_data = vudo_google_proto::generic_shared::defined_ident::
    process_enabled_info::process_enabled_info::engine_pointer_either_data;

using vidoz_adapter::VidozLogger;
using vidoz_adapter::VidozRtcEngine;
using vudo_base::EntryBody;
using vudo_base::set_proto_closure;
using ProcessEnabledInfo =
    ::vudo_google_proto::generic_shared::defined_ident::process_enabled_info::ProcessEnabledInfo;

VUDO_DECLARE_PLUGIN(vidoz_adapter)

VUDO_DECLARE_LIVE_PLUGIN_ENTRIES(vidoz_adapter, Vidoz, "extern-live-custom-vidoz")

namespace {

// Switches face processing of the named engine's frames on (an ident is present) or off.
std::int32_t allow_process_video_buffer(const std::uint8_t* data, std::size_t length) {
    // A null pointer is tested before the length, so null with length 0 answers -12, and -14 means
    // a real pointer to an empty message.
    if (!data) return -12;
    if (length == 0) return -14;
    ProcessEnabledInfo info;
    // A non-zero code is logged and then handed to the caller unchanged, so parse failures keep
    // their own numbers beside this function's -12, -14 and -124.
    const std::int32_t parse_code = set_proto_closure<ProcessEnabledInfo>(&info, data, length);
    if (parse_code != 0) {
        VidozLogger::print_vidoz_log_string_error(
            fmt::format("ProcessEnabledInfo set err: {}", parse_code));
        return parse_code;
    }
    // This test has to precede the std::get below, which dereferences the optional and throws when
    // another alternative is held.
    if (!info.holds_engine_pointer_vidoz()) {
        VidozLogger::print_vidoz_log_string_error("has_engine_pointer_vidoz err");
        return -124;
    }
    // The lookup answers either a held engine or an error text. The result stays in a local until
    // the function returns, so it is still there when the observer is switched.
    auto engine = VidozRtcEngine::hold_engine(
        std::get<engine_pointer_either_data::EnginePointerVidoz>(*info.engine_pointer_either_data)
            .value);
    // The code is the same -124 as for a message without a Vidoz engine pointer. Only the log
    // tells the two apart, because here the lookup's error text is appended.
    if (!engine) {
        VidozLogger::print_vidoz_log_string_error("has_engine_pointer_vidoz err: " +
                                                  engine.error());
        return -124;
    }
    (*engine)->set_observer_read_write(info.enabled_ident.has_value());
    // Only the presence of enabled_ident counts and its value is not read: a message with an ident
    // switches to true, one without it to false, and both answer 0.
    return 0;
}

}  // namespace

// The parameter names request, request_len, ctx and reply used in the body come from the macro's
// parameter list.
extern "C" VUDO_PLUGIN_EXPORT std::int32_t
    plugin_c_vidoz_adapter_10_0_process_to_live_vidoz_client_request
    VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_REQUEST_WITH_REPLY) {
    constexpr EntryBody entry(
        "plugin_c_vidoz_adapter_10_0_process_to_live_vidoz_client_request error: ");
    return entry.guarded([&] {
        // The callback is checked before anything is parsed, because the command path calls it
        // without a check and only after the handler has run. A null found that late would come
        // after the command had already taken effect.
        if (!reply) return entry.failed_null("reply callback");
        return vidoz_adapter::process_to_live_vidoz_client_request(request, request_len, ctx,
                                                                   reply);
    });
}

// Works on the bytes alone and has no reply callback, so the returned code is the caller's whole
// answer.
extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_vidoz_adapter_20_0_allow_process_video_buffer
VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_BYTES) {
    constexpr EntryBody entry("plugin_c_vidoz_adapter_20_0_allow_process_video_buffer error: ");
    return entry.guarded([&] { return allow_process_video_buffer(data, length); });
}

// Forwarders to other plug-ins: the proxy stub's result (0 when the target was called).

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_g_vidoz_adapter_12_2_shared_memory_writer_write_data(
    const std::uint8_t* ident, std::size_t ident_len, const std::uint8_t* pixels,
    std::uint32_t width, std::uint32_t height, std::uint32_t bytes_per_pixel,
    std::uint32_t rotation, bool is_rgba) {
    // The arguments go on unchanged and unchecked, so pointer and size rules are those of the
    // target entry.
    return plugin_r_frame_store_12_2_shared_memory_writer_write_data(
        ident, ident_len, pixels, width, height, bytes_per_pixel, rotation, is_rgba);
}

// The numbers in the two names differ: 12_5 here leads to 11_0 of the command hub. Unlike entry
// 10_0, this one passes the reply callback on without a null check.
extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_g_vidoz_adapter_12_5_shared_memory_wrapped_command(const std::uint8_t* request,
                                                          std::size_t request_len, void* ctx,
                                                          PluginReplyCallback reply) {
    return plugin_r_command_hub_11_0_process_to_native_memory_client_request(request, request_len,
                                                                             ctx, reply);
}

// Entry 51_0 here leads to 10_0 of the command hub. Source and target pixels are separate
// pointers, and one width, height and bytes_per_pixel describe both.
extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_vidoz_adapter_51_0_process_face_video_buffer(
    const std::uint8_t* ident, std::size_t ident_len, const std::uint8_t* source_pixels,
    std::uint8_t* target_pixels, std::size_t width, std::size_t height,
    std::size_t bytes_per_pixel) {
    return plugin_r_command_hub_10_0_process_face_effect_video_buffer(
        ident, ident_len, source_pixels, target_pixels, width, height, bytes_per_pixel);
}

// The command hub writes the camera-access answer through the flag's pointer.
extern "C" VUDO_PLUGIN_EXPORT bool plugin_g_vidoz_adapter_50_0_valid_has_video_capture_access() {
    // Starts as false so that a call which fails before writing the flag reads as no access.
    bool flag = false;
    const std::int32_t code = plugin_r_command_hub_50_0_valid_has_video_capture_access(&flag);
    // The return type has no room for a code, so a failure shows only in the log and the caller
    // gets whatever the flag holds.
    if (code != 0)
        VidozLogger::print_vidoz_log_string_error(
            "plugin_g_vidoz_adapter_50_0_valid_has_video_capture_access error: " +
            std::to_string(code));
    return flag;
}
