#pragma once
// Unwrapping an optional value into a result whose error names the caller's source position
// and the value's type.

#include <concepts>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/errors/source_path.hpp"

namespace vizuzaror_base {

// The text of an empty optional value: this module's position, ", ", the short type name of
// the optional type (Option<String>) and " value_unwrap_position is empty".
std::string option_empty_text(std::string_view option_type_name);

// The chain of an empty optional value: the caller's position text alone, then
// option_empty_text.
CrateError option_empty_error(std::string_view option_type_name,
                              const std::source_location& caller);

// Anything spelt as std::optional is (a value_type, has_value and *).
template <class O>
concept OptionalLike = requires(O& o) {
    typename O::value_type;
    { o.has_value() } -> std::convertible_to<bool>;
    *o;
};

// The value when present; otherwise the two-text chain of option_empty_error. The caller's
// position comes from the call site; callers pass only the value.
template <OptionalLike O>
CrateResult<typename O::value_type> value_unwrap_position(
    O value, std::source_location caller = std::source_location::current()) {
    if (value.has_value()) return std::move(*value);
    return std::unexpected(option_empty_error(TraitSourcePath<O>::struct_name(), caller));
}

}  // namespace vizuzaror_base
