#pragma once
// Parsing as protoc's generated classes parse, which the SDK glue's contracts name (their parse
// reports failure for a message that lacks a required field): the bytes decode into the message
// and carried every required field of it, nested messages included; otherwise the failure names
// the first missing one. The framework's own decoders keep a missing required field at its
// default instead (carried_record.hpp).

#include <cstdint>
#include <span>
#include <string>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace vudo_google_proto {

template <class M>
vizuzaror_base::CrateResult<void> merge_whole(M& message, std::span<const std::uint8_t> bytes) {
    if (auto merged = message.merge(bytes); !merged) return merged;
    if (auto missing = message.first_missing_required())
        return std::unexpected(VIZ_ERR("missing required field: " + *missing));
    return {};
}

}  // namespace vudo_google_proto
