#pragma once
// The failure of an optional read that found nothing.

#include <string>
#include <string_view>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace radeviva_base {

// A chain of two texts: the reader's position alone, then this routine's position with the
// short type name of the optional value (such as "Option<&f64>") and
// " value_unwrap_position is empty".
vizuzaror_base::CrateError value_unwrap_empty(std::string reader_position,
                                              std::string_view option_type);

}  // namespace radeviva_base
