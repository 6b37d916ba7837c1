#pragma once
// The response side of a role's packet processing for envelope alternatives that carry their
// message directly: the message goes to the role's own received-response wrapper W, and when W
// holds the message's type it is handed to the request of this process waiting under the
// packet's context identifier. A message of another client kind's response completes at once.

#include <string>
#include <utility>
#include <variant>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_proto_helpers/trait_convert_field_data.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_basic/proto_packet_data_trait.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_client/client_web_socket_launcher_proto_client_info.hpp"

namespace vudo_web_socket {

template <class W, class Message>
vizuzaror_base::CrateResult<void> process_with_received_response_wrapper(
    const Message& message, const std::string& context_id) {
    if constexpr (!vudo_proto_helpers::kIsChoicePayload<Message, W>) {
        return {};
    } else {
        auto wrapped = vudo_proto_helpers::from_data_field_value<W>(message);
        if (!wrapped) return std::unexpected(std::move(wrapped).error());
        return receive_wrapped_response(std::move(*wrapped), context_id);
    }
}

// Offers the envelope's message to W when the alternative is a direct one whose name ends in
// "ResponseData"; whether it was such a response (requests and module alternatives are not
// handled here).
template <class W>
vizuzaror_base::CrateResult<bool> process_direct_response(const CommandDataToTarget& envelope,
                                                          const std::string& context_id) {
    if (!envelope.to_target_either_data) return std::unexpected(VIZ_ERR("to target data empty"));
    return std::visit(
        [&](const auto& alternative) -> vizuzaror_base::CrateResult<bool> {
            using Message = std::decay_t<decltype(alternative.value)>;
            constexpr std::string_view kResponse = "Response";
            const std::string_view name = Message::kStructName;
            if (!name.ends_with(kResponse)) return false;
            auto handed = process_with_received_response_wrapper<W>(alternative.value, context_id);
            if (!handed) return std::unexpected(std::move(handed).error());
            return true;
        },
        *envelope.to_target_either_data);
}

}  // namespace vudo_web_socket
