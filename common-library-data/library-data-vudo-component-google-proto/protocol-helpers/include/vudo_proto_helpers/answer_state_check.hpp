#pragma once
// Whether a command answer really carries an answer. Decoding starts from a message's default,
// which holds every oneof's first alternative, so bytes without a command member, or a command
// answer without its success or failure member, decode to a default success. These checks read
// the bytes themselves and refuse such answers.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>

#include "proto_google_orrin/command/module_live_custom_private/to_shared_memory_client/command_to_shared_memory_client.msg.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"

namespace vudo_proto_helpers {

using CommandToSharedMemoryClientResponse =
    ::vudo_google_proto::command::module_live_custom_private::to_shared_memory_client::
        command_to_shared_memory_client::CommandToSharedMemoryClientResponse;

struct AnsweredState {
    std::uint32_t m_command_number = 0;
    std::uint32_t m_state_number = 0;
};

struct AnswerStateCheck {
    // The command member (one of `commands`) that the index message's bytes hold in the end, and
    // the state member (one of `states`) inside it; an error names what is missing.
    static vizuzaror_base::CrateResult<AnsweredState> answered_state(
        std::span<const std::uint8_t> bytes, std::initializer_list<std::uint32_t> commands,
        std::initializer_list<std::uint32_t> states);
};

struct SharedMemoryClientResponseMethod {
    // The decoded answer of the shared-memory executor, refused when its bytes hold no command
    // member or no success (1) or failure (2) member inside it.
    static vizuzaror_base::CrateResult<CommandToSharedMemoryClientResponse> decode_answered(
        std::span<const std::uint8_t> bytes);
};

}  // namespace vudo_proto_helpers
