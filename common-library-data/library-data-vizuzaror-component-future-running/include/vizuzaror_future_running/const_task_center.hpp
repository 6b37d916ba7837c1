#pragma once
// The process-wide task center. Every spawned task registers a finisher (a future that waits for
// the task's end, unregisters it and gives its outcome) under its identity in the center of its
// priority; a final wait drains the business center (priority 1) and then the basic center
// (priority 2). The manager and its centers live in the registry, so all libraries of a process
// register in, and drain, the same centers.
//
// A task that finishes while its finisher is still registered (no drain has taken it) leaves the
// center at once and logs its error there, so the center holds only tasks that still run or that
// a drain is waiting for: a process that spawns a task per packet keeps a flat center.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_future_running/const_task_info.hpp"
#include "vizuzaror_future_running/reentrant_rw_lock.hpp"

namespace vizuzaror_future_running {

class Runtime;

using TaskFinisher = vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<void>>;

struct ConstTaskCenter {
    static constexpr std::string_view kFullTypeName =
        "crate_vizuzaror_component_future_running::common::crossed_shared_vizuzaror_component_"
        "future_running::system_const_run_time_10::const_task_center::ConstTaskCenter";
    using Lock = ReentrantRwLock<ConstTaskCenter>;

    // A registered finisher and the task state it belongs to, which lets a finished task remove
    // its own entry and no other task's entry under a reused id.
    struct Registered {
        TaskFinisher m_finisher;
        const void* m_owner = nullptr;
    };

    // Ordered by the ids' bytes: "+send-10" before "+send-9".
    std::map<std::string, Registered> m_finisher_map;
    std::set<std::string> m_joining_set;

    // The center of the priority, made on its first use.
    static vizuzaror_base::CrateResult<std::shared_ptr<Lock>> once_cell_const_task_center(
        std::uint64_t priority);
    // Registers the finisher under the identity's id. An id that is registered already has its
    // finisher replaced and gives the "task already exists: " error; the new one is registered.
    static vizuzaror_base::CrateResult<void> insert_task(ConstTaskInfo info, TaskFinisher finisher,
                                                         const void* owner = nullptr);
    // Unregisters the id from the finisher map and the joining set; an id in neither fails.
    static vizuzaror_base::CrateResult<void> finish_task(ConstTaskInfo info);
    // Takes the finisher with the smallest id out and moves the id to the joining set; nothing
    // when the center has no finisher.
    static vizuzaror_base::CrateResult<std::optional<TaskFinisher>> remove_next_join_handle_10(
        std::uint64_t priority);
    // The drain: awaits every business finisher, then every basic one, logging their errors.
    // Fails only when a center cannot be reached or locked.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> get_next_join_future_10();

    // A task that has finished removes its finisher when it is still registered under its id
    // and owned by `owner`; whether it did. A finisher that a drain took stays with the drain.
    static vizuzaror_base::CrateResult<bool> leave_finished_task(const ConstTaskInfo& info,
                                                                 const void* owner);
    // How many ids the center of the priority holds: registered, and taken by a drain.
    struct CenterSize {
        std::size_t m_registered = 0;
        std::size_t m_joining = 0;
        friend bool operator==(const CenterSize&, const CenterSize&) = default;
    };
    static vizuzaror_base::CrateResult<CenterSize> center_size(std::uint64_t priority);

    // Registers the body's finisher under the identity, then hands the body to the runtime, so
    // that the body never starts (or ends) before it is registered. A task that the runtime
    // drops at once (it is shut down) gives the "spawned_sender handle send error: " error,
    // which wins over an error of the registration.
    static vizuzaror_base::CrateResult<void> register_spawned_priority(
        ConstTaskInfo info, vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<void>> body,
        Runtime& runtime);
};

struct ConstTaskCenterManager {
    static constexpr std::string_view kFullTypeName =
        "crate_vizuzaror_component_future_running::common::crossed_shared_vizuzaror_component_"
        "future_running::system_const_run_time_10::const_task_center_manager::"
        "ConstTaskCenterManager";
    // Centers are made on the first use of their priority and never removed.
    std::map<std::uint64_t, std::shared_ptr<ConstTaskCenter::Lock>> m_centers;
};

// The registry element of the task center.
struct ArcConstTaskCenter {
    static constexpr std::string_view kFullTypeName =
        "crate_vizuzaror_component_future_running::common::crossed_shared_vizuzaror_component_"
        "future_running::system_const_run_time_10::const_task_center::ArcConstTaskCenter";
    using Lock = ReentrantRwLock<ConstTaskCenterManager>;
    std::shared_ptr<Lock> m_manager;
};

}  // namespace vizuzaror_future_running
