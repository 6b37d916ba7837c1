/*
 * Gives tasks their identities, a priority paired with an id whose number comes from one counter
 * shared by all priorities.
 */
#include "vizuzaror_future_running/const_task_info.hpp"

#include "registry_element.hpp"
#include "vizuzaror_base/values/debug_format.hpp"

namespace vizuzaror_future_running {

ConstTaskInfo ConstTaskInfo::from_task_priority(std::uint64_t priority) {
    const auto counter = vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<TaskAtomic>(
        [] { return TaskAtomic{}; });
    // fetch_add returns the value before the addition: a counter at 7 gives "+send-7" and moves on
    // to 8, so concurrent callers get different numbers.
    const std::uint64_t n = counter->m_value.fetch_add(1, std::memory_order_seq_cst);
    return ConstTaskInfo{priority, "+send-" + std::to_string(n)};
}

std::string ConstTaskInfo::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("ConstTaskInfo", pretty)
        .field("m_priority", m_priority)
        .field("m_task_id", m_task_id)
        .finish();
}

}  // namespace vizuzaror_future_running
