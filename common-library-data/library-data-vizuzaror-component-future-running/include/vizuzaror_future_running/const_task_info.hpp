#pragma once
// Task identities. Every task spawned in a process gets "+send-" and the next value of one
// process-wide counter, which lives in the registry so that all libraries of the process draw
// from it; the priority selects the task center the task is registered in.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace vizuzaror_future_running {

// The registry element behind the task ids: one counter per process, starting at 0.
struct TaskAtomic {
    static constexpr std::string_view kFullTypeName =
        "crate_vizuzaror_component_future_running::common::crossed_shared_vizuzaror_component_"
        "future_running::system_const_run_time_10::const_task_info::TaskAtomic";
    std::atomic<std::uint64_t> m_value{0};
};

struct ConstTaskInfo {
    static constexpr std::uint64_t kPriorityBusiness = 1;
    static constexpr std::uint64_t kPriorityBasic = 2;
    // Registered like the others but drained by no final wait: pauses that may still be running
    // when the process ends, and what runs after them.
    static constexpr std::uint64_t kPriorityPause = 3;
    static constexpr std::uint64_t kPriorityWaiter = 5;

    std::uint64_t m_priority = kPriorityBusiness;
    std::string m_task_id;

    // The next id of the process, under the priority.
    static ConstTaskInfo from_task_priority(std::uint64_t priority);
    static ConstTaskInfo task_send_business() { return from_task_priority(kPriorityBusiness); }
    static ConstTaskInfo task_send_basic() { return from_task_priority(kPriorityBasic); }

    // "ConstTaskInfo { m_priority: 1, m_task_id: \"+send-0\" }", or its multi-line form.
    std::string debug_text(bool pretty) const;

    friend bool operator==(const ConstTaskInfo&, const ConstTaskInfo&) = default;
};

}  // namespace vizuzaror_future_running
