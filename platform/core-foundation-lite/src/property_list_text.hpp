#pragma once
// The XML property list text: the reader and writer behind CFPropertyListCreateWithData and
// CFPropertyListCreateData, and the base64 of <data> that they share.

#include <string>

#include "core_foundation_lite/cf_base.h"

namespace cf_lite {

// The document's value (one reference), or nullptr with the reason and its line in `error`.
CFTypeRef read_property_list(const std::string& text, std::string& error);
// The document of the value; false with the reason in `error` for a value a list cannot hold.
bool write_property_list(CFTypeRef value, std::string& text, std::string& error);

std::string base64_encode(const std::string& bytes);
// Whitespace is skipped; false for any other character outside the alphabet or a bad end.
bool base64_decode(const std::string& text, std::string& bytes);

}  // namespace cf_lite
