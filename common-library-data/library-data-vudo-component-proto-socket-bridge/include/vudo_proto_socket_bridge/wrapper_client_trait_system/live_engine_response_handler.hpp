#pragma once
// The response handler that a native caller gives with a callback-form request of the live
// engine: a callable behind a shared holder, which the caller may refill or clear at any time;
// the request's task reads whatever the holder holds when the reply arrives, on a worker of the
// runtime of the library that sent the request.

#include <functional>
#include <string_view>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/registry/object_pointer_wrapper.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/command_wrappers.hpp"

namespace vudo_proto_socket_bridge {

struct LiveEngineResponseHandler {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_web_socket::common::orrin_shared_vudo_component_web_socket::"
        "component_logic_web_socket_native::LiveEngineResponseHandler";

    std::function<vizuzaror_base::CrateResult<void>(
        vudo_proto_socket_bridge::CommandWrapperReceivedResponseLiveEngine)>
        m_handle;
};

using LiveEngineResponseHandlerHolder =
    vizuzaror_base::ObjectPointerWrapper<LiveEngineResponseHandler>;

}  // namespace vudo_proto_socket_bridge
