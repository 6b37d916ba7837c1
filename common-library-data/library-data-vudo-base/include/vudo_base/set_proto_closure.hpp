#pragma once
// The byte-copy callbacks that glue code hands to C entries answering through a reply
// callback: set_proto_closure<M> parses the answer into the message M at the context,
// set_string_closure copies it into the std::string at the context.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "vudo_google_proto/merge_whole.hpp"

namespace vudo_base {

// -1 for a null message or data pointer, -1004 for a zero length, -1006 when the bytes do not
// parse, also when they lack a required field (nested ones included), as generated classes parse
// (the message keeps what the parser left in it), else 0. The length travels to the parser as a
// signed 32-bit count, so a longer buffer does not parse.
template <class M>
std::int32_t set_proto_closure(void* message, const std::uint8_t* data, std::size_t length) {
    if (message == nullptr || data == nullptr) return -1;
    if (length == 0) return -1004;
    if (length > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return -1006;
    return vudo_google_proto::merge_whole(*static_cast<M*>(message),
                                          std::span<const std::uint8_t>(data, length))
               ? 0
               : -1006;
}

// -1 for a null string or data pointer; otherwise the string's content becomes the bytes (a
// length of 0 gives an empty string) and the answer is 0.
std::int32_t set_string_closure(void* string, const std::uint8_t* data, std::size_t length);

}  // namespace vudo_base
