#pragma once
// A typed request's whole exchange through the service keeper plug-in's launch entries: the
// typed request becomes its set's request message and the service manager's send-request
// wrapper, which the plug-in's entry takes out of its slot and sends over its own hub client to
// the member's client type; the received-response wrapper comes back in the response slot
// (blocking entry) or as a future handle there (future entry), chosen by the process-wide
// "feature-future-method" setting, and is turned back into the typed success answer. The entry's
// own result does not reach the caller: only the proxy's (0 when the entry was called, -1 when
// the plug-in, its registry hand-over or the entry could not be had), and the slot shows whether
// the exchange succeeded.

#include <cstdint>
#include <optional>

#include "vizuzaror_base/async/context_passed_future.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/command_wrappers.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/typed_request_wrapper.hpp"

namespace vudo_web_socket {

template <class Wrapper>
struct TraitSendBasicRequestFFIWithWrapper {
    using Typed = TraitSendBasicRequestWithWrapper<Wrapper>;
    using SendWrapper = vudo_proto_socket_bridge::CommandWrapperSendRequestServiceManager;
    using ReceivedWrapper = vudo_proto_socket_bridge::CommandWrapperReceivedResponseServiceManager;
    using ReceivedFuture = vizuzaror_base::ContextPassedFuture<ReceivedWrapper>;

    // The plug-in's blocking entry; `code` is not passed on.
    static std::int32_t launch_for_response_blocking_ffi(std::optional<SendWrapper>* request,
                                                         std::int32_t target_client_type,
                                                         std::int32_t code,
                                                         std::optional<ReceivedWrapper>* response);
    // The plug-in's future entry; the slot receives the handle of the exchange.
    static std::int32_t launch_for_response_future_ffi(std::optional<SendWrapper>* request,
                                                       std::int32_t target_client_type,
                                                       std::int32_t code,
                                                       std::optional<ReceivedFuture>* response);

    static vizuzaror_base::CrateResult<SendWrapper> command_convert_to_wrapped_request(
        typename Typed::SetRequest request);
    static vizuzaror_base::CrateResult<typename Typed::SetResponse>
    command_convert_from_wrapped_response(ReceivedWrapper response);

    // The whole exchange, in the form the setting chooses, with code 3.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<typename Typed::Success>>
    request_native_for_response(Wrapper wrapper);
};

}  // namespace vudo_web_socket
