#pragma once
// File-name time stamps of the crash path: the unique time stamp (the local time at the
// framework's fixed +08:00 offset with microseconds, then a random tag) in its valid file-name
// form, written without allocating so that the crash path may name its files.

#include "mmap_buffer.hpp"

namespace vudo_crash_collection::detail {

// Appends e.g. "2024-05-06T10-11-12.123456+0800-3F9A1C2B": the microsecond time text with
// the colons that a file name cannot hold made "-", as `s_p_2_valid_file_name` makes them;
// different on every call.
void append_file_stamp(MmapBuffer& out);

}  // namespace vudo_crash_collection::detail
