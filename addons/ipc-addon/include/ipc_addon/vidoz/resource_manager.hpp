#pragma once
// The pool of opaque resource values of the Vidoz utilities: value to in-use flag behind an
// asynchronous lock. An allocation hands out a free value again before it asks the caller's
// callback for a new one; a release marks a value free; values are never removed.

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

#include "ipc_addon/ipc_addon_exports.h"
#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"

namespace ipc_addon {

struct VidozResourceManager {
    static constexpr std::string_view kFullTypeName =
        "ipc_addon::vidoz::resource_manager::VidozResourceManager";
    std::shared_ptr<vizuzaror_base::AsyncRwLock<std::map<std::uint64_t, bool>>> m_values =
        std::make_shared<vizuzaror_base::AsyncRwLock<std::map<std::uint64_t, bool>>>();

    vizuzaror_base::Task<vizuzaror_base::CrateResult<std::uint64_t>> resource_alloc(
        ipc_addon_resource_alloc_closure alloc) const;
    // "pointer is not in map: 0x" for a value never handed out.
    vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> resource_release(
        std::uint64_t value) const;
};

}  // namespace ipc_addon
