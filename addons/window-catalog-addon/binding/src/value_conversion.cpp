/*
 * Range tests come before each cast, because casting a double that the integer type cannot hold is
 * undefined behaviour.
 */
#include "window_catalog_binding/value_conversion.hpp"

#include <cmath>
#include <limits>

namespace window_catalog_binding {

std::int32_t saturating_i32(double value) {
    // NaN compares false with both limits, so it must be caught first.
    if (std::isnan(value)) return 0;
    if (value <= std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    if (value >= std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

std::uint32_t saturating_u32(double value) {
    if (std::isnan(value) || value <= 0) return 0;
    if (value >= std::numeric_limits<std::uint32_t>::max())
        return std::numeric_limits<std::uint32_t>::max();
    // Here 2.9 becomes 2.
    return static_cast<std::uint32_t>(value);
}

}  // namespace window_catalog_binding
