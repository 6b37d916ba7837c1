#pragma once
// The instant in a record file's name: "process-", the local time stamp to the microsecond with
// its UTC offset made a valid file name (2025-06-04T17-49-47.123456+0800), a random tag and
// ".json.txt". A recorded process that started after this instant is not the one that wrote
// the record.

#include <cstdint>
#include <optional>
#include <string_view>

namespace sole_launch {

// Unix microseconds of the stamp in the file name (the last path component); none when the
// name holds no such stamp.
std::optional<std::int64_t> record_stamp_unix_micros(std::string_view file_name);

}  // namespace sole_launch
