#pragma once
// The process-wide lock of the environment, shared by every library through the registry.

#include <memory>
#include <shared_mutex>
#include <string_view>

namespace vizuzaror_base::detail {

struct CrossedEnvLock {
    static constexpr std::string_view kFullTypeName =
        "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_system_env::"
        "crossed_env::CrossedEnvLock";
    std::unique_ptr<std::shared_mutex> m_mutex = std::make_unique<std::shared_mutex>();

    static std::shared_ptr<CrossedEnvLock> once_ref_cell_env_lock();
};

}  // namespace vizuzaror_base::detail
