#pragma once
// libXext and libXrandr keep their per-display records in lists that they change and read
// without a lock (made on first use, added to on a display's first call, removed from when a
// display closes). Every call of ours that may touch those lists holds this one lock, so
// connections of several threads never meet in them.

#include <mutex>

namespace window_server {

std::unique_lock<std::mutex> lock_extension_records();

}  // namespace window_server
