// The Vidoz road of render events (render_request_sender.hpp of live-adapter-glue) and the
// plug-in's entries 15_0 and 15_1 over it.

#include "vidoz_render_road.hpp"

#include <string>
#include <string_view>
#include <utility>

#include "live_adapter_glue/command_answers.hpp"
#include "live_adapter_glue/render_request_sender.hpp"
#include "vidoz_adapter_entries.hpp"
#include "vidoz_logger.hpp"

namespace vidoz_adapter {

namespace {

struct VidozRenderRoad {
    using Request = CommandToVidozLiveRenderRequest;
    using Response = CommandToVidozLiveRenderResponse;

    static constexpr std::string_view kNativeSide = "c++";
    static constexpr std::string_view kClosureName = "process_to_vidoz_render_response";
    static constexpr std::string_view kCallbackEntryError =
        "plugin_g_vidoz_adapter_15_0_web_socket_launch_to_render_request_callback error: ";
    static constexpr std::string_view kBlockingEntryError =
        "plugin_g_vidoz_adapter_15_1_web_socket_launch_to_render_request_blocking error: ";

    static void print_trace(std::string text) {
        VidozLogger::print_vidoz_log_string_trace(std::move(text));
    }
    static void print_info(std::string text) {
        VidozLogger::print_vidoz_log_string_info(std::move(text));
    }
    static void print_error(std::string text) {
        VidozLogger::print_vidoz_log_string_error(std::move(text));
    }

    // The frequent events, volume indication (17), call statistics (24), remote media
    // statistics (25) and network quality (26), log at trace level.
    static bool is_quiet(const Request& request) {
        const auto& either = request.to_render_vidoz_request_either_data;
        if (!either) return false;
        const std::uint32_t event = either->field_number();
        return event == 17 || event == 24 || event == 25 || event == 26;
    }

    // Event 12's failed answer holding the text.
    static Response display_failed(std::string text) {
        using DebugMessage =
            vidoz_render::command_to_vidoz_live_render::command_to_vidoz_live_render_response::
                to_render_vidoz_response_either_data::RVidozDebugMessage12Response;
        using Failed = live_adapter_glue::FailedOf<
            std::remove_cvref_t<decltype(*ToRender12VidozDebugMessageResponse{}
                                              .to_vidoz_render_response_either_state_data_12)>>;
        Response response;
        auto& state = std::get<DebugMessage>(
                          response.to_render_vidoz_response_either_data.emplace(DebugMessage{}))
                          .value;
        std::get<Failed>(state.to_vidoz_render_response_either_state_data_12.emplace(Failed{}))
            .value.debug_message = std::move(text);
        return response;
    }
};

}  // namespace

CommandToVidozLiveRenderResponse send_request_to_vidoz_render(
    CommandToVidozLiveRenderRequest request) {
    return live_adapter_glue::send_request_to_render<VidozRenderRoad>(std::move(request));
}

}  // namespace vidoz_adapter

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_g_vidoz_adapter_15_0_web_socket_launch_to_render_request_callback(
    const std::uint8_t* request, std::size_t request_len, void* ctx, PluginReplyCallback reply) {
    return live_adapter_glue::launch_to_render_request_callback<vidoz_adapter::VidozRenderRoad>(
        request, request_len, ctx, reply);
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_g_vidoz_adapter_15_1_web_socket_launch_to_render_request_blocking(
    const std::uint8_t* request, std::size_t request_len, void* ctx, PluginReplyCallback reply) {
    return live_adapter_glue::launch_to_render_request_blocking<vidoz_adapter::VidozRenderRoad>(
        request, request_len, ctx, reply);
}
