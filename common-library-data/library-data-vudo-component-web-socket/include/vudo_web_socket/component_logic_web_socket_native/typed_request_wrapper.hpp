#pragma once
// Typed requests over whole command sets. The service keeper's example builds a typed request
// (a download, say) and wants the typed success answer back, while the hub carries the set's
// request and response messages. `RequestLauncherBasicWrapper<Request, Success>` holds the typed
// request; its `TraitSendBasicRequestWithWrapper` puts the request into the set's request message
// (`into_command_request`) and takes the success answer out of the set's response message
// (`from_command_response`), choosing alternatives by short type name. An answer that is empty,
// belongs to another command, has no state or is a failure is an error; a failure keeps the
// answer's own error text as the error's second entry, so the caller learns why. Both tasks are
// ready at their first poll.

#include <cstdint>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/payload_types.hpp"

namespace vudo_web_socket {

template <class Request, class Success>
struct RequestLauncherBasicWrapper {
    Request m_request;
};

template <class Wrapper>
struct TraitSendBasicRequestWithWrapper;

namespace typed_request_set {
struct ServiceManager {
    using Request = vudo_proto_socket_bridge::CommandToServiceManagerRequest;
    using Response = vudo_proto_socket_bridge::CommandToServiceManagerResponse;
};
struct UdpClient {
    using Request = vudo_proto_socket_bridge::CommandToUdpClientRequest;
    using Response = vudo_proto_socket_bridge::CommandToUdpClientResponse;
};
}  // namespace typed_request_set

// NOLINTBEGIN(bugprone-macro-parentheses)
#define VUDO_TYPED_REQUEST(space, request, success, command_response, state, set, target)          \
    template <>                                                                                    \
    struct TraitSendBasicRequestWithWrapper<RequestLauncherBasicWrapper<                           \
        vudo_proto_socket_bridge::proto_command::module_native::space::request,                    \
        vudo_proto_socket_bridge::proto_command::module_native::space::success>> {                 \
        using Request = vudo_proto_socket_bridge::proto_command::module_native::space::request;    \
        using Success = vudo_proto_socket_bridge::proto_command::module_native::space::success;    \
        using Wrapper = RequestLauncherBasicWrapper<Request, Success>;                             \
        using SetRequest = typed_request_set::set::Request;                                        \
        using SetResponse = typed_request_set::set::Response;                                      \
        static constexpr std::int32_t kTargetClientType = target;                                  \
        static vizuzaror_base::Task<vizuzaror_base::CrateResult<SetRequest>> into_command_request( \
            Wrapper wrapper);                                                                      \
        static vizuzaror_base::Task<vizuzaror_base::CrateResult<Success>> from_command_response(   \
            SetResponse response);                                                                 \
    };
// NOLINTEND(bugprone-macro-parentheses)
#include "vudo_web_socket/component_logic_web_socket_native/typed_request_table.def"
#undef VUDO_TYPED_REQUEST

}  // namespace vudo_web_socket
