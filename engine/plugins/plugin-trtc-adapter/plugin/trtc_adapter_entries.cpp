// The plug-in's C entries: the command entry, the processing switch, the inner-engine entries
// of the instance manager, the instance manager itself and the service entries of the glue. No
// exception leaves an entry.

#include "trtc_adapter_entries.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tencent_inner_manager.hpp"
#include "tencent_live_logger.hpp"
#include "tencent_rtc_engine.hpp"
#include "tencent_rtc_inner_engine.hpp"
#include "trtc_adapter_forwarders.hpp"
#include "vudo_base/entry_body.hpp"
#include "vudo_base/plugin_declaration.hpp"
#include "vudo_base/scope_time_stamp.hpp"
#include "vudo_base/set_proto_closure.hpp"
#include "vudo_proto_helpers/face_effect_version_generator.hpp"
#include "vudo_proto_helpers/live_plugin_entries.hpp"

namespace engine_pointer_either_data = vudo_google_proto::generic_shared::defined_ident::
    process_enabled_info::process_enabled_info::engine_pointer_either_data;

using trtc_adapter::CommandToTencentLiveClientRequest;
using trtc_adapter::CommandToTencentLiveClientResponse;
using trtc_adapter::ProcessEnabledInfo;
using trtc_adapter::ShipElementVector;
using trtc_adapter::TencentInnerManager;
using trtc_adapter::TencentLiveLogger;
using trtc_adapter::TencentRtcEngine;
using vudo_base::EntryBody;
using vudo_base::ScopeTimeStamp;
using vudo_base::set_proto_closure;

VUDO_DECLARE_PLUGIN(trtc_adapter)

VUDO_DECLARE_LIVE_PLUGIN_ENTRIES(trtc_adapter, Tencent, "extern-live-custom-tencent")

namespace {

// The command entry's body.
std::int32_t process_client_request(const std::uint8_t* request, std::size_t request_len, void* ctx,
                                    PluginReplyCallback reply) {
    CommandToTencentLiveClientRequest parsed;
    parsed.to_tencent_live_request_either_data.reset();
    const std::int32_t parse_code =
        set_proto_closure<CommandToTencentLiveClientRequest>(&parsed, request, request_len);
    if (parse_code != 0) {
        TencentLiveLogger::print_tencent_log_string_error(
            fmt::format("CommandToTencentLiveClientRequest set_proto_closure err: {}", parse_code));
        return parse_code;
    }
    CommandToTencentLiveClientResponse response;
    response.to_tencent_live_response_either_data.reset();
    std::int32_t code = 0;
    {
        // The debug text leaves credential values out (user signatures, private map keys).
        ScopeTimeStamp scope(
            &TencentLiveLogger::print_tencent_log_string_info,
            fmt::format("command case: {}, process_to_live_tencent_client_request: {}",
                        trtc_adapter::request_case_number(parsed), parsed.debug_text()));
        code = trtc_adapter::process_to_tencent_live_request(&parsed, &response);
        const auto& answer = response.to_tencent_live_response_either_data;
        const bool png_answer =
            answer && answer->field_number() == 17 &&
            std::get<trtc_adapter::response_either::ACaptureFrameToPngBufferTencent17Response>(
                *answer)
                .value.holds_success_tencent_live_17_response();
        scope.set_result_text(png_answer ? "response ignored"
                                         : fmt::format("response: {}", response.debug_text()));
        if (code != 0)
            TencentLiveLogger::print_tencent_log_string_error(
                fmt::format("plugin_c_trtc_adapter_10_0_process_to_live_tencent_client_request "
                            "process_to_tencent_live_request err: {}",
                            code));
    }
    if (code != 0) return code;
    const std::vector<std::uint8_t> bytes = response.encode_to_vec();
    const std::int32_t answered = reply(ctx, bytes.data(), bytes.size());
    if (answered != 0)
        TencentLiveLogger::print_tencent_log_string_error(fmt::format(
            "plugin_c_trtc_adapter_10_0_process_to_live_tencent_client_request i_set_proto_closure "
            "err: {}",
            answered));
    return answered;
}

std::int32_t allow_process_video_buffer(const std::uint8_t* data, std::size_t length) {
    if (!data) return -150;
    if (length == 0) return -151;
    ProcessEnabledInfo info;
    const std::int32_t parse_code = set_proto_closure<ProcessEnabledInfo>(&info, data, length);
    if (parse_code != 0) {
        TencentLiveLogger::print_tencent_log_string_error(
            fmt::format("ProcessEnabledInfo set err: {}", parse_code));
        return parse_code;
    }
    if (!info.holds_engine_pointer_tencent()) {
        TencentLiveLogger::print_tencent_log_string_error("has_engine_pointer_tencent err");
        return -111;
    }
    const std::uint64_t engine_pointer =
        std::get<engine_pointer_either_data::EnginePointerTencent>(*info.engine_pointer_either_data)
            .value;
    TencentRtcEngine* root = TencentRtcEngine::find_engine(engine_pointer);
    if (!root) {
        TencentLiveLogger::print_tencent_log_string_error(
            fmt::format("has_engine_pointer_tencent err: {}", engine_pointer));
        return -112;
    }
    std::int64_t target = -1;
    if (info.enabled_ident) {
        const auto& memory = info.enabled_ident->shared_memory_type_either_data;
        using TencentMemory =
            trtc_adapter::shared_ident::shared_memory_type_either_data::TencentDataMemoryInfo;
        if (memory && std::holds_alternative<TencentMemory>(*memory))
            target = std::get<TencentMemory>(*memory).value.instance_index;
    }
    ShipElementVector listed;
    const std::int32_t list_code = plugin_g_trtc_adapter_20_4_manager_list_instance(
        root->m_instance_manager, &listed, &set_proto_closure<ShipElementVector>);
    if (list_code != 0) {
        TencentLiveLogger::print_tencent_log_string_error(
            fmt::format("plugin_g_trtc_adapter_20_4_manager_list_instance err: {}", list_code));
        return list_code;
    }
    const auto format = static_cast<trtc::TRTCVideoPixelFormat>(
        TencentRtcEngine::convert_to_tencent_video_format());
    for (const std::uint64_t index : listed.element_vector_usize) {
        auto inner = TencentRtcEngine::hold_instance(engine_pointer, index);
        if (!inner) {
            TencentLiveLogger::print_tencent_log_string_error(
                fmt::format("plugin_g_trtc_adapter_20_2_manager_get_instance err: {}", -1));
            return -1;
        }
        if (static_cast<std::int64_t>(index) == target)
            (*inner)->cloud()->enableLocalVideoCustomProcess(true, format,
                                                             trtc::TRTCVideoBufferType_Buffer);
        else
            (*inner)->cloud()->enableLocalVideoCustomProcess(
                false, trtc::TRTCVideoPixelFormat_Unknown, trtc::TRTCVideoBufferType_Unknown);
    }
    return 0;
}

}  // namespace

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
    plugin_c_trtc_adapter_10_0_process_to_live_tencent_client_request
    VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_REQUEST_WITH_REPLY) {
    constexpr EntryBody entry(
        "plugin_c_trtc_adapter_10_0_process_to_live_tencent_client_request error: ");
    return entry.guarded([&] {
        if (!reply) return entry.failed_null("reply callback");
        return process_client_request(request, request_len, ctx, reply);
    });
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_trtc_adapter_20_0_allow_process_video_buffer
VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_BYTES) {
    constexpr EntryBody entry("plugin_c_trtc_adapter_20_0_allow_process_video_buffer error: ");
    return entry.guarded([&] { return allow_process_video_buffer(data, length); });
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_trtc_adapter_21_0_instance_container_alloc_child
VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_ALLOC_CHILD) {
    constexpr EntryBody entry("plugin_c_trtc_adapter_21_0_instance_container_alloc_child error: ");
    return entry.guarded([&] {
        if (out_child)
            *out_child =
                trtc_adapter::alloc_inner_engine(index, static_cast<TencentRtcEngine*>(parent));
        return 0;
    });
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_trtc_adapter_21_1_instance_container_drop_child
VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_HANDLE) {
    constexpr EntryBody entry("plugin_c_trtc_adapter_21_1_instance_container_drop_child error: ");
    return entry.guarded([&] { return trtc_adapter::drop_inner_engine(handle); });
}

// The instance manager.

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_20_0_alloc_instance_manager(
    void** out) {
    constexpr EntryBody entry("plugin_g_trtc_adapter_20_0_alloc_instance_manager error: ");
    return entry.guarded([&] {
        if (!out) return entry.failed_null("out pointer");
        *out = TencentInnerManager::alloc_handle();
        return 0;
    });
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_20_1_manager_create_instance(
    void* handle, std::uint64_t* out_index, void* parent) {
    constexpr EntryBody entry("plugin_g_trtc_adapter_20_1_manager_create_instance error: ");
    return entry.guarded([&] {
        if (!out_index) return entry.failed_null("out index");
        auto manager = TencentInnerManager::from_handle(handle);
        if (!manager) return entry.failed(manager.error());
        auto index = manager->create_instance(parent);
        if (!index) return entry.failed(index.error());
        *out_index = *index;
        return 0;
    });
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_20_2_manager_get_instance(
    void* handle, std::uint64_t index, void** out) {
    constexpr EntryBody entry("plugin_g_trtc_adapter_20_2_manager_get_instance error: ");
    return entry.guarded([&] {
        if (!out) return entry.failed_null("out pointer");
        auto manager = TencentInnerManager::from_handle(handle);
        if (!manager) return entry.failed(manager.error());
        auto found = manager->get_instance(index);
        if (!found) return entry.failed(found.error());
        *out = *found;
        return 0;
    });
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_20_3_manager_drop_instance(
    void* handle, std::uint64_t index) {
    constexpr EntryBody entry("plugin_g_trtc_adapter_20_3_manager_drop_instance error: ");
    return entry.guarded([&] {
        auto manager = TencentInnerManager::from_handle(handle);
        if (!manager) return entry.failed(manager.error());
        auto dropped = manager->drop_instance(index);
        return dropped ? 0 : entry.failed(dropped.error());
    });
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_20_4_manager_list_instance(
    void* handle, void* ctx, TencentListReply reply) {
    constexpr EntryBody entry("plugin_g_trtc_adapter_20_4_manager_list_instance error: ");
    return entry.guarded([&] {
        if (!reply) return entry.failed_null("reply callback");
        auto manager = TencentInnerManager::from_handle(handle);
        if (!manager) return entry.failed(manager.error());
        auto indexes = manager->list_instance();
        if (!indexes) return entry.failed(indexes.error());
        ShipElementVector listed;
        listed.element_vector_usize = *std::move(indexes);
        const std::vector<std::uint8_t> bytes = listed.encode_to_vec();
        // An empty list still hands a non-null pointer (to no bytes).
        static constexpr std::uint8_t kNoBytes = 0;
        return reply(ctx, bytes.empty() ? &kNoBytes : bytes.data(), bytes.size());
    });
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_45_1_default_version_config(
    void* ctx, std::int32_t face_category, PluginReplyCallback reply) {
    constexpr EntryBody entry("plugin_g_trtc_adapter_45_1_default_version_config error: ");
    return entry.guarded([&] {
        if (!reply) return entry.failed_null("reply callback");
        using vudo_proto_helpers::FaceCategoryEnum;
        auto category = static_cast<FaceCategoryEnum>(face_category);
        if (static_cast<std::uint32_t>(face_category) >= 4) {
            TencentLiveLogger::print_tencent_log_string_error(fmt::format(
                "FaceCategoryEnum from i32 error: {}, using default: CategoryProtoFaceU, value: 1",
                face_category));
            category = FaceCategoryEnum::CategoryProtoFaceU;
        }
        const std::vector<std::uint8_t> bytes =
            vudo_proto_helpers::FaceEffectVersionGenerator{category}.to_proto_buffer();
        return reply(ctx, bytes.data(), bytes.size());
    });
}

// Forwarders to other plug-ins: the proxy stub's result (0 when the target was called).

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_g_trtc_adapter_12_2_shared_memory_writer_write_data(
    const std::uint8_t* ident, std::size_t ident_len, const std::uint8_t* pixels,
    std::uint32_t width, std::uint32_t height, std::uint32_t bytes_per_pixel,
    std::uint32_t rotation, bool is_rgba) {
    return plugin_r_frame_store_12_2_shared_memory_writer_write_data(
        ident, ident_len, pixels, width, height, bytes_per_pixel, rotation, is_rgba);
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_12_5_shared_memory_wrapped_command(
    const std::uint8_t* request, std::size_t request_len, void* ctx, PluginReplyCallback reply) {
    return plugin_r_command_hub_11_0_process_to_native_memory_client_request(request, request_len,
                                                                             ctx, reply);
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_41_0_generate_user_signature(
    const std::uint8_t* request, std::size_t request_len, void* ctx, PluginReplyCallback reply) {
    return plugin_r_native_canvas_12_generate_user_signature(request, request_len, ctx, reply);
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_45_0_create_basic_window(
    const std::uint8_t* data, std::size_t length) {
    return plugin_r_window_pump_25_0_create_window_context(data, length);
}

// The command hub writes the camera-access answer through the flag's pointer.
extern "C" VUDO_PLUGIN_EXPORT bool plugin_g_trtc_adapter_50_0_valid_has_video_capture_access() {
    bool flag = false;
    const std::int32_t code = plugin_r_command_hub_50_0_valid_has_video_capture_access(&flag);
    if (code != 0)
        TencentLiveLogger::print_tencent_log_string_error(
            "plugin_g_trtc_adapter_50_0_valid_has_video_capture_access error: " +
            std::to_string(code));
    return flag;
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_51_0_process_face_video_buffer(
    const std::uint8_t* ident, std::size_t ident_len, const std::uint8_t* source_pixels,
    std::uint8_t* target_pixels, std::size_t width, std::size_t height,
    std::size_t bytes_per_pixel) {
    return plugin_r_command_hub_10_0_process_face_effect_video_buffer(
        ident, ident_len, source_pixels, target_pixels, width, height, bytes_per_pixel);
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_g_trtc_adapter_53_0_storage_stopped_class_sound_ident(std::int32_t ident) {
    return plugin_r_command_hub_17_0_storage_stopped_class_sound_ident(ident);
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_53_1_class_sound_ident_playable(
    std::int32_t ident, bool* out_playable) {
    return plugin_r_command_hub_17_1_class_sound_ident_playable(ident, out_playable);
}
