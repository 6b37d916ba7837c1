#pragma once
// The conversions of the display values, truncating toward zero and saturating.

#include <cstdint>

namespace window_catalog_binding {

// NaN gives 0; beyond the range, its nearest end.
std::int32_t saturating_i32(double value);
// NaN and negative values give 0; above the range, its largest value.
std::uint32_t saturating_u32(double value);

}  // namespace window_catalog_binding
