#pragma once
// The add-ons' own lines on standard output and standard error.

#include <string_view>

namespace node_object_field {

// Writes the text and a line feed to the descriptor (1 standard output, 2 standard error) in one
// write call, so that lines of several threads never interleave; false when it could not be
// written whole.
bool write_console_line(int descriptor, std::string_view text);

}  // namespace node_object_field
