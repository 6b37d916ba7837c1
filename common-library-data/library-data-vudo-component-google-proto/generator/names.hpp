#pragma once
// Name forms of the generated code: the word splitting that the message schema's code names
// follow, C++ identifiers and literals.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vudo_google_proto_generator {

// Words of a name: split at non-alphanumeric characters, before an upper-case letter that
// follows a lower-case letter (digits stay with the word before them), and before the last
// capital of an acronym that a lower-case letter follows ("OpenGLFace": Open, GL, Face).
std::vector<std::string> split_words(std::string_view name);
// "open_gl_face"
std::string to_snake(std::string_view name);
// "OpenGlFace"
std::string to_upper_camel(std::string_view name);

// The identifier, with "_" appended when it is a C++ keyword or a name the generated code
// reserves for itself.
std::string cpp_identifier(std::string_view name);

// A C++ string literal expression holding exactly these bytes.
std::string cpp_string_literal(std::string_view bytes);
std::string cpp_int32(std::int32_t v);
std::string cpp_int64(std::int64_t v);
std::string cpp_uint32(std::uint32_t v);
std::string cpp_uint64(std::uint64_t v);
std::string cpp_float(float v);
std::string cpp_double(double v);

}  // namespace vudo_google_proto_generator
