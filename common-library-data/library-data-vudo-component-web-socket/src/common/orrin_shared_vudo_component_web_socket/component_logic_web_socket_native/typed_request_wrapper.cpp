#include "vudo_web_socket/component_logic_web_socket_native/typed_request_wrapper.hpp"

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "vizuzaror_base/errors/option_result.hpp"
#include "vudo_proto_helpers/trait_convert_field_data.hpp"

namespace vudo_web_socket {

namespace {

namespace bridge = vudo_proto_socket_bridge;
using vizuzaror_base::CrateResult;

auto& request_choice(bridge::CommandToServiceManagerRequest& m) {
    return m.to_service_manager_either_data_request;
}
auto& request_choice(bridge::CommandToUdpClientRequest& m) {
    return m.to_udp_client_request_either_data;
}
auto& response_choice(bridge::CommandToServiceManagerResponse& m) {
    return m.to_service_manager_either_data_response;
}
auto& response_choice(bridge::CommandToUdpClientResponse& m) {
    return m.to_udp_client_response_either_data;
}

template <class SetRequest, class Request>
CrateResult<SetRequest> into_set(const Request& request) {
    SetRequest out;
    using Choice = typename std::remove_reference_t<decltype(request_choice(out))>::value_type;
    auto choice = vudo_proto_helpers::from_data_field_value<Choice>(request);
    if (!choice) return std::unexpected(std::move(choice).error());
    request_choice(out) = std::move(*choice);
    return out;
}

// The set's choice, the command's response in it, its state, and the success in that state; the
// error text of the state's other alternative (the failure answer) becomes the error's second
// entry.
template <class Success, class CommandResponse, class SetResponse, class StateOf>
CrateResult<Success> success_of(SetResponse response, StateOf state_of) {
    auto choice = vizuzaror_base::value_unwrap_position(std::move(response_choice(response)));
    if (!choice) return std::unexpected(std::move(choice).error());
    auto command = vudo_proto_helpers::to_data_field_value<CommandResponse>(*choice);
    if (!command) return std::unexpected(std::move(command).error());
    auto state = vizuzaror_base::value_unwrap_position(std::move(state_of(*command)));
    if (!state) return std::unexpected(std::move(state).error());
    auto success = vudo_proto_helpers::to_data_field_value<Success>(*state);
    if (success) return success;
    const std::string* failed_text = std::visit(
        [](const auto& held) -> const std::string* {
            if constexpr (requires { held.value.error_message; }) {
                return &held.value.error_message;
            } else {
                return nullptr;
            }
        },
        *state);
    if (failed_text) return std::unexpected(std::move(success).error().str_back(*failed_text));
    return success;
}

template <class Request, class Success>
using TypedTrait = TraitSendBasicRequestWithWrapper<RequestLauncherBasicWrapper<Request, Success>>;

}  // namespace

// NOLINTBEGIN(bugprone-macro-parentheses)
#define VUDO_TYPED_REQUEST(space, request, success, command_response, state, set, target)      \
    auto TypedTrait<bridge::proto_command::module_native::space::request,                      \
                    bridge::proto_command::module_native::space::success>::                    \
        into_command_request(Wrapper wrapper)                                                  \
            ->vizuzaror_base::Task<CrateResult<SetRequest>> {                                  \
        co_return into_set<SetRequest>(wrapper.m_request);                                     \
    }                                                                                          \
    auto TypedTrait<bridge::proto_command::module_native::space::request,                      \
                    bridge::proto_command::module_native::space::success>::                    \
        from_command_response(SetResponse response)                                            \
            ->vizuzaror_base::Task<CrateResult<Success>> {                                     \
        using CommandResponse = bridge::proto_command::module_native::space::command_response; \
        co_return success_of<Success, CommandResponse>(                                        \
            std::move(response), [](CommandResponse& r) -> auto& { return r.state; });         \
    }
// NOLINTEND(bugprone-macro-parentheses)
#include "vudo_web_socket/component_logic_web_socket_native/typed_request_table.def"
#undef VUDO_TYPED_REQUEST

}  // namespace vudo_web_socket
