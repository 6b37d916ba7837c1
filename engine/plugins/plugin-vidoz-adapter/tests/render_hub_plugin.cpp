// A test plug-in in the command hub's place for the adapter's render events. Its wrapped-request
// entries do as VIDOZ_TEST_RENDER_HUB says when called: "refuse" lets go of the request and its
// answer slot unanswered and fails (as a hub that cannot send to the page); "empty" answers at
// once with a render response holding no event, whose encoding is zero bytes.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "proto_google_orrin/command/module_live_vidoz/to_vidoz_live_render/command_to_vidoz_live_render.msg.hpp"
#include "vudo_base/plugin_declaration.hpp"
#include "vudo_base/plugin_function_forms.hpp"
#include "vudo_proto_helpers/trait_convert_field_data.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/live_engine_response_handler.hpp"

VUDO_DECLARE_PLUGIN(command_hub)

namespace {

using Holder = vudo_proto_socket_bridge::LiveEngineResponseHandlerHolder;
using Received = vudo_proto_socket_bridge::CommandWrapperReceivedResponseLiveEngine;
using RenderResponse = ::vudo_google_proto::command::module_live_vidoz::to_vidoz_live_render::
    command_to_vidoz_live_render::CommandToVidozLiveRenderResponse;

bool mode_is(std::string_view mode) {
    const char* set = std::getenv("VIDOZ_TEST_RENDER_HUB");
    return set != nullptr && mode == set;
}

}  // namespace

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_c_command_hub_12_0_launch_wrapped_request_live_engine_callback(void*, std::int32_t,
                                                                      const void* slot) {
    if (!mode_is("empty") || slot == nullptr) return -1;
    RenderResponse nothing;
    nothing.to_render_vidoz_response_either_data.reset();
    auto received = vudo_proto_helpers::from_data_field_value<Received>(nothing);
    if (!received) return -1;
    // The caller's shared answer slot.
    const auto handler = (*static_cast<const std::shared_ptr<Holder>*>(slot))->object();
    if (!handler) return -1;
    return (*handler)->m_handle(std::move(*received)) ? 0 : -1;
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_c_command_hub_12_1_launch_wrapped_request_live_engine_blocking(void*, std::int32_t, void*) {
    return -1;
}
