#pragma once
// Temporary: the spelling of an optional u64 until the type-name facility spells value types.

#include <cstdint>
#include <optional>
#include <string>

#include "vizuzaror_base/type_name.hpp"

namespace vizuzaror_base {

template <>
struct TypeNameOf<std::optional<std::uint64_t>> {
    static std::string full_name() { return "core::option::Option<u64>"; }
};

}  // namespace vizuzaror_base
