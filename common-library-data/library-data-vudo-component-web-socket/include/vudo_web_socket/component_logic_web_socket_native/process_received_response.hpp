#pragma once
// The completion of one (wrapper W, response type) pair of a role's packet processing: when W is
// the role's own received-response wrapper, a copy of the response is put into that wrapper and
// handed to the request of this process that waits under the packet's context identifier. Any
// other W completes at once: the response belongs to another client kind. Lazy like every task:
// nothing runs before the first poll. The caller keeps the response and the meta alive until the
// task has finished.

#include <type_traits>
#include <utility>

#include "vudo_proto_helpers/trait_convert_field_data.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/role_wrappers.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/trait_web_socket_sender_receiver.hpp"

namespace vudo_web_socket {

template <class Launcher>
template <class W, class Response>
vizuzaror_base::Task<vizuzaror_base::CrateResult<void>>
TraitWebSocketSenderReceiver<Launcher>::process_with_received_response_wrapper(
    const Launcher& /*launcher*/, const Response& response, const DataStreamPacketMeta& meta) {
    using Own = typename RoleWrappers<Launcher>::ReceivedResponse;
    // Two identity keys are equal exactly when the types are.
    if constexpr (!std::is_same_v<W, Own>) {
        co_return vizuzaror_base::CrateResult<void>{};
    } else {
        auto wrapped = vudo_proto_helpers::from_data_field_value<Own>(response);
        if (!wrapped) co_return std::unexpected(std::move(wrapped).error());
        co_return receive_wrapped_response(std::move(*wrapped), meta.m_context_id);
    }
}

}  // namespace vudo_web_socket
