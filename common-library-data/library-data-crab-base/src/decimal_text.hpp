#pragma once
// Plain decimal integers as setting values: an optional sign and digits, nothing else.

#include <cstdint>
#include <string>
#include <string_view>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace crab_base::detail {

// Why a text is not an integer of the range: "cannot parse integer from empty string",
// "invalid digit found in string", "number too large to fit in target type" or "number too
// small to fit in target type"; empty when it is one. A leading '-' is a digit fault for an
// unsigned range.
std::string decimal_fault(std::string_view text, std::int64_t min, std::int64_t max,
                          std::int64_t& value);

}  // namespace crab_base::detail
