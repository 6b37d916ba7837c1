#pragma once
// The key under which the engine's tables hold an identifier: its protocol-buffers encoding.
// The encoding is one-to-one, so two keys are equal exactly when their identifiers are. The
// frame store keys the identifiers it decoded; a caller that keeps the encoding of an identifier
// it built (the adapters' frame observers) hands over that key itself, and the tables find it
// without decoding anything. Other encodings of an identifier (fields in another order, an
// absent choice, which decodes as the first) are decoded and keyed again.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "vudo_shared_memory/shared_memory_layout.hpp"

namespace vudo_shared_memory {

// The tables' key of `ident`.
std::string ident_key(const ProtoSharedMemoryIdent& ident);

// Encoded bytes as a key to look up (no copy).
inline std::string_view ident_key_view(std::span<const std::uint8_t> encoded) {
    return {reinterpret_cast<const char*>(encoded.data()), encoded.size()};
}

// The identifier of encoded bytes, the key's included: a failed decode is the error.
CrateResult<ProtoSharedMemoryIdent> ident_of_key(std::string_view key);

}  // namespace vudo_shared_memory
