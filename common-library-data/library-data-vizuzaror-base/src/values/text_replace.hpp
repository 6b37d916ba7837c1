#pragma once
// Plain substring replacement shared by the text helpers.

#include <string>
#include <string_view>

namespace vizuzaror_base::detail {

// Replaces every non-overlapping occurrence of a non-empty `from`, left to right.
void replace_all(std::string& text, std::string_view from, std::string_view to);

}  // namespace vizuzaror_base::detail
