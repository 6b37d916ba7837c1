#pragma once
// File-name time stamps of the crash path: local time (the framework's fixed +08:00 offset)
// with microseconds and a random tag, using only characters valid in a file name.

#include "mmap_buffer.hpp"

namespace vudo_crash_collection::detail {

// Appends e.g. "2024-05-06_10-11-12_123456_0800-3F9A1C2B"; different on every call.
void append_file_stamp(MmapBuffer& out);

}  // namespace vudo_crash_collection::detail
