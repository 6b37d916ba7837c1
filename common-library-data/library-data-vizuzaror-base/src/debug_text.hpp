#pragma once
// Debug renderings shared by the conversion errors: quoted texts and one-field wrappers in the
// multi-line layout (four spaces per level, a comma after every field).

#include <string>
#include <string_view>

namespace vizuzaror_base::detail {

// The text in double quotes, with quotation marks, backslashes and control characters escaped.
std::string debug_quoted(std::string_view text);

// "Name(\n    inner,\n)": inner may span several lines; each of them is indented.
std::string debug_wrap(std::string_view name, std::string_view inner);

}  // namespace vizuzaror_base::detail
