#pragma once
// A device record read through an SDK call that fills a name buffer and an id buffer.

#include <functional>

#include "vidoz_messages.hpp"

namespace vidoz_adapter {

// Calls `fill` with two 512-byte buffers (name, then id); a non-zero result is returned at once,
// otherwise the record takes both terminated texts and 0 is returned.
int char_value_to_device_info(DeviceInfo& info, const std::function<int(char*, char*)>& fill);

}  // namespace vidoz_adapter
