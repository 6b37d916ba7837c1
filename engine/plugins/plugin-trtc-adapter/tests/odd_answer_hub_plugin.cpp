// A test plug-in in the command hub's place whose shared-memory entry answers oddly, as the
// setting ODD_HUB_ANSWER (environment) asks at each call: "none" calls no reply, "other"
// answers the debug command instead, "stateless" answers the request's command without a
// state, "garbage" answers bytes that do not decode, "failed" answers the command's Failed with
// "odd hub refused".
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "proto_google_orrin/command/module_live_custom_private/to_shared_memory_client/command_to_shared_memory_client.msg.hpp"
#include "vudo_base/plugin_declaration.hpp"
#include "vudo_base/plugin_function_forms.hpp"
#include "vudo_google_proto/oneof.hpp"

VUDO_DECLARE_PLUGIN(command_hub)

namespace {

namespace client =
    ::vudo_google_proto::command::module_live_custom_private::to_shared_memory_client;
using HubRequest = client::command_to_shared_memory_client::CommandToSharedMemoryClientRequest;
using HubResponse = client::command_to_shared_memory_client::CommandToSharedMemoryClientResponse;

// The answer to command I (1 to 3), without its state or Failed.
template <std::size_t I>
HubResponse answer_of(bool failed) {
    HubResponse response;
    auto& answer = std::get<I>(
        response.to_shared_memory_client_response_either_data.emplace(std::in_place_index<I>));
    auto& state = [&]() -> auto& {
        if constexpr (I == 1)
            return answer.value.to_shared_memory_response_either_state_data_11;
        else if constexpr (I == 2)
            return answer.value.to_shared_memory_response_either_state_data_12;
        else
            return answer.value.to_shared_memory_response_either_state_data_13;
    }();
    if (!failed) {
        state.reset();
    } else {
        // Failed is field 2 of every hub answer's state.
        using Failed = vudo_google_proto::OneofAlternativeOfNumber<
            2, typename std::remove_reference_t<decltype(state)>::value_type>;
        std::get<Failed>(state.emplace(Failed{})).value.error_message = "odd hub refused";
    }
    return response;
}

}  // namespace

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_c_command_hub_11_0_process_to_native_memory_client_request(const std::uint8_t* request,
                                                                  std::size_t request_len,
                                                                  void* ctx,
                                                                  PluginReplyCallback reply) {
    const char* set = std::getenv("ODD_HUB_ANSWER");
    const std::string mode = set ? set : "";
    auto decoded = HubRequest::decode(std::span<const std::uint8_t>(request, request_len));
    if (!decoded || !decoded->to_shared_memory_client_request_either_data) return -1;
    const std::size_t command = decoded->to_shared_memory_client_request_either_data->index();
    if (mode == "none") return 0;
    std::vector<std::uint8_t> bytes;
    if (mode == "garbage") {
        bytes = {0xFF, 0xFF, 0xFF};
    } else if (mode == "other") {
        HubResponse response;
        response.to_shared_memory_client_response_either_data.emplace(std::in_place_index<0>);
        bytes = response.encode_to_vec();
    } else {
        const bool failed = mode == "failed";
        bytes = command == 1   ? answer_of<1>(failed).encode_to_vec()
                : command == 2 ? answer_of<2>(failed).encode_to_vec()
                               : answer_of<3>(failed).encode_to_vec();
    }
    reply(ctx, bytes.data(), bytes.size());
    return 0;
}
