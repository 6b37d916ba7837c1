// Feeds arbitrary bytes to the compact reader as the command envelope, which holds every command
// set of the schema. An envelope that the reader accepts must encode to its stated length and
// read back to the same bytes (compared as bytes: a double read from the input may be a NaN).

#include <cstdint>
#include <cstdlib>
#include <span>

#include "proto_google_orrin/command/command_data_to_target.msg.hpp"

namespace {

using vudo_google_proto::command::command_data_to_target::CommandDataToTarget;

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto envelope = CommandDataToTarget::compact_decode(std::span(data, size));
    if (!envelope) return 0;
    const auto again = envelope->compact_to_vec();
    require(again.size() == envelope->compact_len());
    const auto round = CommandDataToTarget::compact_decode(again);
    require(round.has_value() && round->compact_to_vec() == again);
    (void)envelope->debug_text_pretty();
    return 0;
}
