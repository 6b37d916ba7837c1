#include "vizuzaror_base/registry/live_handle_table.hpp"

namespace vizuzaror_base {

void LiveHandleTable::insert(std::uint64_t address) {
    const std::lock_guard guard(lock_);
    live_.insert(address);
}

void LiveHandleTable::erase(std::uint64_t address) {
    const std::lock_guard guard(lock_);
    live_.erase(address);
}

bool LiveHandleTable::take(std::uint64_t address) {
    const std::lock_guard guard(lock_);
    return live_.erase(address) != 0;
}

bool LiveHandleTable::contains(std::uint64_t address) const {
    const std::lock_guard guard(lock_);
    return live_.contains(address);
}

}  // namespace vizuzaror_base
