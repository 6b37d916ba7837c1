#pragma once
// The process's table of load timing records, one per library key that reached a load attempt,
// and the guard that closes the timing of one attempt.

#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_base/hit_library_element_info.hpp"

namespace vudo_base {

// Records the finish time and the cost of its attempt when destroyed.
class HitLibraryLoadingGuard {
  public:
    explicit HitLibraryLoadingGuard(HitLibraryElementInfo info) : info_(std::move(info)) {}
    HitLibraryLoadingGuard(HitLibraryLoadingGuard&& other) noexcept
        : info_(std::exchange(other.info_, std::nullopt)) {}
    HitLibraryLoadingGuard& operator=(HitLibraryLoadingGuard&&) = delete;
    ~HitLibraryLoadingGuard() {
        if (info_) info_->mark_finish_loading();
    }

  private:
    std::optional<HitLibraryElementInfo> info_;
};

struct HitLibraryLoadingStruct {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_base::common::crossed_shared_vudo_base::dynamic_library_loading::"
        "library_hit_loading_system::hit_library_loading_struct::HitLibraryLoadingStruct";

    struct Records {
        std::shared_mutex lock;
        std::map<PluginLibraryNameWithArch, HitLibraryElementInfo> map;
    };
    std::shared_ptr<Records> m_records = std::make_shared<Records>();

    // Marks the start of a load attempt of the key; a repeated attempt reuses the key's record.
    static vizuzaror_base::CrateResult<HitLibraryLoadingGuard> update_start_time_with_name(
        PluginLibraryNameWithArch key);
    // Copies of all records, in key order.
    static vizuzaror_base::CrateResult<std::vector<HitLibraryElementInfo>> debug_struct();
};

}  // namespace vudo_base
