// The Tencent road of render commands (render_request_sender.hpp of live-adapter-glue) and the
// plug-in's entries 15_0 and 15_1 over it.

#include "tencent_render_road.hpp"

#include <string>
#include <string_view>
#include <utility>

#include "live_adapter_glue/render_request_sender.hpp"
#include "tencent_live_logger.hpp"
#include "trtc_adapter_entries.hpp"

namespace trtc_adapter {

namespace {

// Stateless policy type that send_request_to_tencent_render and both exported entries hand to the
// live_adapter_glue templates as their template argument. It supplies the message types, the texts
// and the log functions, so all three calls share one set of them; a change here reaches all
// three.
struct TencentRenderRoad {
    using Request = CommandToTencentLiveRenderRequest;
    using Response = CommandToTencentLiveRenderResponse;

    static constexpr std::string_view kNativeSide = "tencent live native";
    static constexpr std::string_view kClosureName = "process_to_tencent_render_response";
    // This prefix and the next spell out the exported entry names in full, so renaming an entry at
    // the end of the file means changing its text here as well.
    static constexpr std::string_view kCallbackEntryError =
        "plugin_g_trtc_adapter_15_0_web_socket_launch_to_render_request_callback error: ";
    static constexpr std::string_view kBlockingEntryError =
        "plugin_g_trtc_adapter_15_1_web_socket_launch_to_render_request_blocking error: ";

    // The text comes by value and is moved on, so a temporary passed by the caller reaches the
    // logger without a copy here.
    static void print_trace(std::string text) {
        TencentLiveLogger::print_tencent_log_string_trace(std::move(text));
    }
    static void print_info(std::string text) {
        TencentLiveLogger::print_tencent_log_string_info(std::move(text));
    }
    static void print_error(std::string text) {
        TencentLiveLogger::print_tencent_log_string_error(std::move(text));
    }

    // Quality reports (17) and verez volumes (19), sent every few seconds, log at trace level.
    static bool is_quiet(const Request& request) {
        // A request without a command is not quiet. The check must come before the either is
        // dereferenced below.
        const auto& either = request.to_tencent_render_request_either_data;
        if (!either) return false;
        if (std::holds_alternative<render_request_either::ROnQualityStatistic17Request>(*either))
            return true;
        // get_if gives null for any other command instead of throwing, which lets each remaining
        // command fall out as not quiet.
        const auto* device =
            std::get_if<render_request_either::ROnTencentDeviceStateChanged19Request>(&*either);
        if (!device) return false;
        const auto& state = device->value.tencent_device_state_changed_either_data;
        // Among device state changes only the volume one is quiet; another kind, or a change with
        // its own either unset, is not.
        return state && std::holds_alternative<device_state_either::UserDataVerezVolume>(*state);
    }

    static Response display_failed(std::string text) {
        Response response;
        // emplace returns a reference to the value now inside the response, so the error text
        // written through it below lands in the returned message. Writing to a copy of the variant
        // would lose it.
        auto& display = response.to_tencent_render_response_either_data.emplace(
            render_response_either::RDisplayMessage10Response{});
        auto& state = std::get<render_response_either::RDisplayMessage10Response>(display).value;
        state.emplace_failed_render_10_response().error_message = std::move(text);
        return response;
    }
};

}  // namespace

CommandToTencentLiveRenderResponse send_request_to_tencent_render(
    CommandToTencentLiveRenderRequest request) {
    // The request is taken by value and moved on, so the caller's message is not touched after the
    // call.
    return live_adapter_glue::send_request_to_render<TencentRenderRoad>(std::move(request));
}

}  // namespace trtc_adapter

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_g_trtc_adapter_15_0_web_socket_launch_to_render_request_callback(const std::uint8_t* request,
                                                                        std::size_t request_len,
                                                                        void* ctx,
                                                                        PluginReplyCallback reply) {
    // The byte range, context and reply callback pass through unchanged, and the glue's return
    // code is the entry's own.
    return live_adapter_glue::launch_to_render_request_callback<trtc_adapter::TencentRenderRoad>(
        request, request_len, ctx, reply);
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_g_trtc_adapter_15_1_web_socket_launch_to_render_request_blocking(const std::uint8_t* request,
                                                                        std::size_t request_len,
                                                                        void* ctx,
                                                                        PluginReplyCallback reply) {
    return live_adapter_glue::launch_to_render_request_blocking<trtc_adapter::TencentRenderRoad>(
        request, request_len, ctx, reply);
}
