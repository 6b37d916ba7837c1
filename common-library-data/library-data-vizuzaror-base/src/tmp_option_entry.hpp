#pragma once
#include <string>
#include "vizuzaror_base/crate_error.hpp"
namespace vizuzaror_base {
template <class T>
std::string option_empty_entry_text() {
    return VIZ_POS() + ", Option<String> value_unwrap_position is empty";
}
}  // namespace vizuzaror_base
