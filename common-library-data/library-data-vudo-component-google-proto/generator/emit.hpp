#pragma once
// Writes the generated header and source of one schema file.

#include <string>

#include "model.hpp"

namespace vudo_google_proto_generator {

std::string emit_header(const FileModel& file);
std::string emit_source(const FileModel& file);

}  // namespace vudo_google_proto_generator
