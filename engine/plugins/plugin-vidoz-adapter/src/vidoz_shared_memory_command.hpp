#pragma once
// Commands 25 and 27 travel to the command hub as shared-memory client commands: the Vidoz
// request becomes the hub request of the same field numbers, goes through export 12_5, and the
// hub's reply comes back through the reply callback before the export returns.

#include <fmt/format.h>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "live_adapter_glue/copy_different_proto.hpp"
#include "proto_google_orrin/command/module_live_custom_private/to_shared_memory_client/command_to_shared_memory_client.msg.hpp"

namespace vidoz_adapter {

using CommandToSharedMemoryClientRequest =
    ::vudo_google_proto::command::module_live_custom_private::to_shared_memory_client::
        command_to_shared_memory_client::CommandToSharedMemoryClientRequest;
using CommandToSharedMemoryClientResponse =
    ::vudo_google_proto::command::module_live_custom_private::to_shared_memory_client::
        command_to_shared_memory_client::CommandToSharedMemoryClientResponse;

// The hub's reply, or none when no reply that parses arrived; fails with
// "plugin_g_vidoz_adapter_12_5_shared_memory_wrapped_command err: {}" when the hub was not reached.
std::expected<std::optional<CommandToSharedMemoryClientResponse>, std::string>
send_shared_memory_command(const CommandToSharedMemoryClientRequest& request);

// The command converted into the hub request of alternative `Case` and sent; fails with
// "copy_different_proto err: {}, source: {}, target: {}" when it does not convert.
template <std::size_t Case, class Command>
std::expected<std::optional<CommandToSharedMemoryClientResponse>, std::string>
exchange_shared_memory_command(const Command& command) {
    CommandToSharedMemoryClientRequest wrapped;
    auto& either = wrapped.to_shared_memory_client_request_either_data;
    either.emplace(std::in_place_index<Case>);
    auto& target = std::get<Case>(*either).value;
    if (const std::int32_t code = live_adapter_glue::copy_different_proto(&command, &target))
        return std::unexpected(fmt::format("copy_different_proto err: {}, source: {}, target: {}",
                                           code, command.debug_text(), target.debug_text()));
    return send_shared_memory_command(wrapped);
}

// The reply's message of alternative `Case` when the reply holds it with its state chosen by the
// hub (`chosen` of the message: its state oneof's has_ member), else null.
template <std::size_t Case, class Chosen>
const auto* answered_case(const std::optional<CommandToSharedMemoryClientResponse>& reply,
                          Chosen chosen) {
    using Message = std::remove_cvref_t<
        decltype(std::get<Case>(*reply->to_shared_memory_client_response_either_data).value)>;
    const Message* none = nullptr;
    if (!reply) return none;
    const auto& either = reply->to_shared_memory_client_response_either_data;
    // Bytes without a command decode as command 10, never as this one.
    if (!either || either->index() != Case) return none;
    const Message& answer = std::get<Case>(*either).value;
    return chosen(answer) ? &answer : none;
}

}  // namespace vidoz_adapter
