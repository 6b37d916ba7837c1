#pragma once
// The reply decoders: the reply callbacks (PluginReplyCallback) that a caller hands a plug-in
// entry next to its request. The entry calls one with the caller's context, a ReplySlot<T>, and
// the protocol-buffers bytes of its reply before it returns; the decoder decodes them into a
// fresh T and, only when that succeeds, replaces the slot's value and marks it stored. Bytes that
// are not a valid T leave the slot as it was, log one "proto merge error: " record and answer -1;
// an empty reply stores T's default. A slot that demands the answer to one command of a live
// command set also refuses, with -1 and one logged record, a reply that holds neither that
// command's success nor its failure member: decoding alone reads such a reply as the default
// success. The slot lives on the caller's stack for the one call, so nothing is queued or locked.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_proto_helpers/live_answer_table.hpp"

namespace vudo_proto_socket_bridge {

// The command whose answer a reply must be, by its set's answer table.
struct AnswerDemand {
    std::span<const vudo_proto_helpers::LiveAnswerRow> table;
    std::uint32_t command = 0;
};

template <class T>
struct ReplySlot {
    // The caller's starting value, T's default, until a reply is stored.
    T value{};
    // Whether a reply was stored during the call (an empty reply counts, unless demanded).
    bool stored = false;
    // Set by a caller that takes only the answer to one command.
    std::optional<AnswerDemand> demand;
    // Why the last reply that was not stored was refused.
    std::optional<vizuzaror_base::CrateError> refusal;
};

struct ProtoRustMethod {
    // A PluginReplyCallback for a ReplySlot<T>: 0 when the reply was stored, -1 when the bytes
    // are not a valid T or not the demanded answer (the slot keeps why), or when the context is
    // null or the data null with a non-zero length (then nothing is read or written). Instantiated
    // in the library for its reply types.
    template <class T>
    static std::int32_t set_rust_proto_closure(void* context, const std::uint8_t* data,
                                               std::size_t length);
};

}  // namespace vudo_proto_socket_bridge
