#include "ipc_addon/vidoz/resource_manager.hpp"

#include <fmt/format.h>

#include "vizuzaror_base/logging/log_macros.hpp"

namespace ipc_addon {

vizuzaror_base::Task<vizuzaror_base::CrateResult<std::uint64_t>>
VidozResourceManager::resource_alloc(ipc_addon_resource_alloc_closure alloc) const {
    auto values = co_await m_values->write();
    for (auto& [value, in_use] : *values)
        if (!in_use) {
            in_use = true;
            co_return value;
        }
    const std::uint64_t value = alloc();
    (*values)[value] = true;
    VIZ_LOG_INFO("resource pointer alloc: 0x{:X}", value);
    co_return value;
}

vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> VidozResourceManager::resource_release(
    std::uint64_t value) const {
    auto values = co_await m_values->write();
    const auto found = values->find(value);
    if (found == values->end())
        co_return std::unexpected(VIZ_ERR(fmt::format("pointer is not in map: 0x{:X}", value)));
    found->second = false;
    co_return vizuzaror_base::CrateResult<void>{};
}

}  // namespace ipc_addon
