#pragma once
// The reply decoders: the reply callbacks (PluginReplyCallback) that a caller hands a plug-in
// entry next to its request. The entry calls one with the caller's context, a ReplySlot<T>, and
// the protocol-buffers bytes of its reply before it returns; the decoder decodes them into a
// fresh T and, only when that succeeds, replaces the slot's value and marks it stored. Bytes that
// are not a valid T leave the slot as it was, log one "proto merge error: " record and answer -1;
// an empty reply stores T's default. The slot lives on the caller's stack for the one call, so
// nothing is queued or locked.

#include <cstddef>
#include <cstdint>

namespace vudo_proto_socket_bridge {

template <class T>
struct ReplySlot {
    // The caller's starting value, T's default, until a reply is stored.
    T value{};
    // Whether a reply was stored during the call (an empty reply counts).
    bool stored = false;
};

struct ProtoRustMethod {
    // A PluginReplyCallback for a ReplySlot<T>: 0 when the reply was stored, -1 when the bytes
    // are not a valid T, or when the context is null or the data null with a non-zero length
    // (then nothing is read or written). Instantiated in the library for its reply types.
    template <class T>
    static std::int32_t set_rust_proto_closure(void* context, const std::uint8_t* data,
                                               std::size_t length);
};

}  // namespace vudo_proto_socket_bridge
