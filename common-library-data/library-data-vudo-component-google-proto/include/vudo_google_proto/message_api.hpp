#pragma once
// The operations of a generated message as its header declares them. The header of a message
// holds its struct and these declarations only; the codec templates behind them (message.hpp)
// are instantiated once, in the message's own generated source, not in every file that includes
// the header.

#include <algorithm>
#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_google_proto/carried_record.hpp"
#include "vudo_google_proto/compact_form.hpp"
#include "vudo_google_proto/indirect.hpp"
#include "vudo_google_proto/json_value.hpp"
#include "vudo_google_proto/oneof.hpp"
#include "vudo_google_proto/optional.hpp"
#include "vudo_google_proto/type_facts.hpp"
#include "vudo_google_proto/wire.hpp"

namespace vudo_google_proto {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;

}  // namespace vudo_google_proto

// The public operations of a generated message type T, declared inside its struct and defined
// by VUDO_PROTO_MESSAGE_API_DEFINITIONS (message.hpp) in its generated source.
#define VUDO_PROTO_MESSAGE_API(T)                                                               \
    std::vector<std::uint8_t> encode_to_vec() const;                                            \
    void encode(std::vector<std::uint8_t>& out) const;                                          \
    static ::vudo_google_proto::CrateResult<T> decode(std::span<const std::uint8_t> bytes);     \
    ::vudo_google_proto::CrateResult<void> merge(std::span<const std::uint8_t> bytes);          \
    ::vudo_google_proto::Json to_json() const;                                                  \
    static ::vudo_google_proto::CrateResult<T> from_json(const ::vudo_google_proto::Json& j);   \
    std::string to_json_text() const;                                                           \
    std::string to_json_pretty() const;                                                         \
    static ::vudo_google_proto::CrateResult<T> from_json_text(std::string_view text);           \
    std::vector<std::uint8_t> compact_to_vec() const;                                           \
    static ::vudo_google_proto::CrateResult<T> compact_decode(std::span<const std::uint8_t> b); \
    std::string debug_text() const;                                                             \
    std::string debug_text_pretty() const;
