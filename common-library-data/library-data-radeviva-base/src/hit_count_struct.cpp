#include "radeviva_base/hit_count_struct.hpp"

#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vizuzaror_future_running/hit_count_snapshot_job.hpp"
#include "vizuzaror_future_running/task_optimization.hpp"

namespace radeviva_base {

using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;

std::string HitElementCountStruct::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("HitElementCountDebugStruct", pretty)
        .field("m_hit_count", m_hit_count->load())
        .field("m_miss_count", m_miss_count->load())
        .finish();
}

Task<std::shared_ptr<HitCountStruct>> HitCountStruct::once_cell_arc_default_self_async() {
    co_return vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<HitCountStruct>(
        [] { return HitCountStruct{}; });
}

CrateResult<std::string> HitCountStruct::debug_text(bool pretty) const {
    auto map = vizuzaror_future_running::TaskOptimization::spawn_and_wait_blocking(
        vizuzaror_future_running::hit_count_snapshot_job(m_hit_count_map));
    if (!map) {
        VIZ_LOG_ERROR("{}", map.error().detailed());
        return std::unexpected(std::move(map).error());
    }
    return vizuzaror_base::DebugStruct("HitCountDebugStruct", pretty)
        .field("m_hit_count_map", *map)
        .finish();
}

}  // namespace radeviva_base
