#pragma once
// Commands 15, 16 and 17 travel to the command hub as its shared-memory commands (alternatives
// 11, 12, 13, of the same field numbers): the request is converted into the hub's command, sent
// through 12_5, and the hub's answer is converted back.

#include <fmt/format.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "live_adapter_glue/copy_different_proto.hpp"
#include "proto_google_orrin/command/module_live_custom_private/to_shared_memory_client/command_to_shared_memory_client.msg.hpp"
#include "tencent_answers.hpp"

namespace trtc_adapter {

namespace shared_memory_client =
    ::vudo_google_proto::command::module_live_custom_private::to_shared_memory_client;
using CommandToSharedMemoryClientRequest =
    shared_memory_client::command_to_shared_memory_client::CommandToSharedMemoryClientRequest;
using CommandToSharedMemoryClientResponse =
    shared_memory_client::command_to_shared_memory_client::CommandToSharedMemoryClientResponse;

using HubEither = std::remove_reference_t<
    decltype(*CommandToSharedMemoryClientResponse{}.to_shared_memory_client_response_either_data)>;
template <std::size_t N>
using HubAnswer = decltype(std::variant_alternative_t<N, HubEither>::value);

// The hub's state oneof of each answer, and whether the answer chose its state.
template <class Answer>
struct HubState;
template <>
struct HubState<HubAnswer<1>> {
    static constexpr auto member = &HubAnswer<1>::to_shared_memory_response_either_state_data_11;
    static constexpr auto chosen =
        &HubAnswer<1>::has_to_shared_memory_response_either_state_data_11;
    static constexpr std::string_view not_set =
        "TO_SHARED_MEMORY_RESPONSE_EITHER_STATE_DATA_11_NOT_SET err";
};
template <>
struct HubState<HubAnswer<2>> {
    static constexpr auto member = &HubAnswer<2>::to_shared_memory_response_either_state_data_12;
    static constexpr auto chosen =
        &HubAnswer<2>::has_to_shared_memory_response_either_state_data_12;
    static constexpr std::string_view not_set =
        "TO_SHARED_MEMORY_RESPONSE_EITHER_STATE_DATA_12_NOT_SET err";
};
template <>
struct HubState<HubAnswer<3>> {
    static constexpr auto member = &HubAnswer<3>::to_shared_memory_response_either_state_data_13;
    static constexpr auto chosen =
        &HubAnswer<3>::has_to_shared_memory_response_either_state_data_13;
    static constexpr std::string_view not_set =
        "TO_SHARED_MEMORY_RESPONSE_EITHER_STATE_DATA_13_NOT_SET err";
};

// "copy_different_proto err: {}, source: {}, target: {}".
std::string conversion_failed(std::int32_t code, const std::string& source,
                              const std::string& target);

// The hub request sent through 12_5 and its answer decoded into `reply`: 12_5's result.
std::int32_t send_to_hub(const CommandToSharedMemoryClientRequest& request,
                         CommandToSharedMemoryClientResponse& reply);

// The command's response, and whether it is the hub's answer converted.
template <class Response>
struct Forwarded {
    Response response;
    bool converted = false;
};

// The shared flow of the three commands, N the hub's alternative (1 to 3 for 11 to 13);
// `fill_success` converts the hub's Success into the command's (0 or a conversion code).
template <std::size_t N, class Request, class Response, class Either, class FillSuccess>
Forwarded<Response> forward_to_hub(const Request& request,
                                   vudo_google_proto::Optional<Either> Response::*either,
                                   FillSuccess fill_success) {
    CommandToSharedMemoryClientRequest hub_request;
    auto& command = std::get<N>(
        hub_request.to_shared_memory_client_request_either_data.emplace(std::in_place_index<N>));
    const std::int32_t code = live_adapter_glue::copy_different_proto(&request, &command.value);
    if (code != 0)
        return {answer_failed(
            either, conversion_failed(code, request.debug_text(), hub_request.debug_text()))};

    CommandToSharedMemoryClientResponse reply;
    const std::int32_t result = send_to_hub(hub_request, reply);
    if (result != 0)
        return {answer_failed(
            either, fmt::format("plugin_g_trtc_adapter_12_5_shared_memory_wrapped_command err: {}",
                                result))};

    // An answer the hub did not give, or gave for another command, has no state.
    using Answer = HubAnswer<N>;
    using State = HubState<Answer>;
    const auto& answered = reply.to_shared_memory_client_response_either_data;
    if (!reply.has_to_shared_memory_client_response_either_data() || answered->index() != N)
        return {answer_failed(either, std::string(State::not_set))};
    const Answer& answer = std::get<N>(*answered).value;
    const auto& state = answer.*State::member;
    if (!(answer.*State::chosen)()) return {answer_failed(either, std::string(State::not_set))};

    Response response;
    std::int32_t converted = 0;
    using HubSuccess = live_adapter_glue::SuccessOf<std::decay_t<decltype(*state)>>;
    using HubFailed = live_adapter_glue::FailedOf<std::decay_t<decltype(*state)>>;
    using Failed = live_adapter_glue::FailedOf<Either>;
    if (std::holds_alternative<HubSuccess>(*state)) {
        converted =
            fill_success(std::get<HubSuccess>(*state).value, answer_success(response, either));
    } else {
        auto& failed = (response.*either).emplace(Failed{});
        converted = live_adapter_glue::copy_different_proto(&std::get<HubFailed>(*state).value,
                                                            &std::get<Failed>(failed).value);
    }
    if (converted != 0)
        return {answer_failed(
            either, conversion_failed(converted, reply.debug_text(), response.debug_text()))};
    return {std::move(response), true};
}

inline constexpr auto kConvertSuccess = [](const auto& hub_success, auto& success) {
    return live_adapter_glue::copy_different_proto(&hub_success, &success);
};
inline constexpr auto kEmptySuccess = [](const auto&, auto&) { return std::int32_t{0}; };

}  // namespace trtc_adapter
