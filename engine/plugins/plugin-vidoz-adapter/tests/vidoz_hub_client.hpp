#pragma once
// What the adapter's tests beside the command hub share: the adapter loaded through its proxy
// stub with the tests' settings (a reuse margin of 0 for shared sounds, the stand-in's device
// list), its entries by symbol, and commands sent as the bridge sends them with their answers
// read as text.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "proto_google_orrin/command/module_live_vidoz/to_vidoz_live_client/command_to_vidoz_live_client.msg.hpp"
#include "vudo_google_proto/oneof.hpp"

namespace vidoz_hub_client {

namespace client = ::vudo_google_proto::command::module_live_vidoz::to_vidoz_live_client;
using Request = client::command_to_vidoz_live_client::CommandToVidozLiveClientRequest;
using Response = client::command_to_vidoz_live_client::CommandToVidozLiveClientResponse;
namespace req = client::command_to_vidoz_live_client::command_to_vidoz_live_client_request::
    to_live_vidoz_request_either_data;
namespace resp = client::command_to_vidoz_live_client::command_to_vidoz_live_client_response::
    to_live_vidoz_response_either_data;

inline constexpr const char* kCommandEntry =
    "plugin_c_vidoz_adapter_10_0_process_to_live_vidoz_client_request";

// The stand-in's devices for these tests, as its setting writes them.
inline constexpr const char* kDevices =
    "video|Desk Camera|cam-desk;video|Room Camera|cam-room;"
    "playback|Desk Speaker|spk-desk;playback|Headphones|spk-head;"
    "recording|Desk Microphone|mic-desk;recording|Headset Microphone|mic-head";

// The adapter's symbol, the adapter loaded (with the settings) on first use; null when missing.
void* adapter_symbol(const char* name);

// The encoded response of the command entry to the encoded request.
std::vector<std::uint8_t> send_bytes(const std::vector<std::uint8_t>& request);

template <class Alt, class Value>
Response send(Value value) {
    Request request;
    request.to_live_vidoz_request_either_data.emplace(Alt{std::move(value)});
    auto decoded = Response::decode(send_bytes(request.encode_to_vec()));
    EXPECT_TRUE(decoded.has_value());
    return decoded ? *decoded : Response{};
}

// "Success", "Success <result>" or the Failed text of the command's answer.
template <class Alt, class Message, class Either>
std::string outcome(const Response& response, vudo_google_proto::Optional<Either> Message::*state) {
    const auto& answer = response.to_live_vidoz_response_either_data;
    if (!answer || !std::holds_alternative<Alt>(*answer)) return "<another command's answer>";
    const auto& held = std::get<Alt>(*answer).value.*state;
    if (!held) return "<no state>";
    // Every state declares Success first and Failed second.
    using Success = std::variant_alternative_t<0, Either>;
    using Failed = std::variant_alternative_t<1, Either>;
    if (std::holds_alternative<Failed>(*held)) return std::get<Failed>(*held).value.debug_message;
    if constexpr (requires { std::get<Success>(*held).value.result; })
        return "Success " + std::to_string(std::get<Success>(*held).value.result);
    else
        return "Success";
}

// A new engine's handle (command 13), 0 when it could not be made; and its release (38).
std::uint64_t new_engine();
void free_engine(std::uint64_t engine);

// The stand-in's call lines that begin with `prefix`.
std::vector<std::string> calls(const std::string& prefix);

}  // namespace vidoz_hub_client
