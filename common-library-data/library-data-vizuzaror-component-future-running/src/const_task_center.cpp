/*
 * Keeps one center per priority, each mapping task ids to finishers, so that a final wait can
 * await what was registered. A task enters through insert_task and leaves through finish_task or
 * leave_finished_task; a drain instead moves its id to the joining set, where it stays until
 * finish_task erases it. Two levels of locks guard this: the manager's lock covers the map of
 * centers and is released before a center's own lock is taken. Finishers are awaited, and removed
 * or replaced ones destroyed, outside the center's lock.
 */
#include "vizuzaror_future_running/const_task_center.hpp"

#include <source_location>
#include <utility>
#include <vector>

#include "registry_element.hpp"
#include "task_log.hpp"
#include "vizuzaror_base/errors/option_result.hpp"

namespace vizuzaror_future_running {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;

namespace {

ArcConstTaskCenter::Lock& manager() {
    return *detail::registry_element<ArcConstTaskCenter>([] {
                return ArcConstTaskCenter{std::make_shared<ArcConstTaskCenter::Lock>(
                    ConstTaskCenterManager{}, std::string(ConstTaskCenterManager::kFullTypeName))};
            }).m_manager;
}

// Awaits each finisher of the priority's center until the center has none, logging the
// finishers' errors at the line of the phase.
vizuzaror_base::Task<CrateResult<void>> drain_priority(std::uint64_t priority,
                                                       std::source_location at) {
    // Each round asks the center anew instead of working from a snapshot, so tasks registered
    // while an earlier finisher is awaited are drained too. A task's own error is logged and the
    // loop goes on; a center that cannot be locked ends the drain.
    for (;;) {
        auto next = ConstTaskCenter::remove_next_join_handle_10(priority);
        if (!next) co_return std::unexpected(std::move(next.error()));
        if (!*next) co_return CrateResult<void>();
        CrateResult<void> output;
        {
            TaskFinisher finisher = std::move(**next);
            output = co_await finisher;
        }
        if (!output)
            detail::task_log(detail::LogLevel::Error, detail::kConstTaskCenterTarget,
                             output.error().detailed(), at);
    }
}

}  // namespace

// Finds the center of a priority, or adds an empty one, which is why even a lookup takes the write
// guard. The shared pointer lets the caller lock the center after the manager's guard is gone, so
// work on one priority does not hold up the others.
CrateResult<std::shared_ptr<ConstTaskCenter::Lock>> ConstTaskCenter::once_cell_const_task_center(
    std::uint64_t priority) {
    auto guard = manager().write();
    if (!guard) return std::unexpected(std::move(guard.error()));
    auto& centers = (*guard)->m_centers;
    auto found = centers.find(priority);
    if (found == centers.end()) {
        found = centers
                    .emplace(priority,
                             std::make_shared<Lock>(ConstTaskCenter{}, std::string(kFullTypeName)))
                    .first;
    }
    return found->second;
}

// Registers a finisher under its task id, with the owner that leave_finished_task later compares.
// With a duplicate id the new finisher still goes in and the old one is thrown out; the error then
// reports the replacement, not a refused task.
CrateResult<void> ConstTaskCenter::insert_task(ConstTaskInfo info, TaskFinisher finisher,
                                               const void* owner) {
    auto center = once_cell_const_task_center(info.m_priority);
    if (!center) return std::unexpected(std::move(center.error()));
    // A replaced finisher goes after the lock: its end may wake or end other tasks.
    std::optional<Registered> replaced;
    CrateResult<void> result;
    {
        auto guard = (*center)->write();
        if (!guard) return std::unexpected(std::move(guard.error()));
        auto& map = (*guard)->m_finisher_map;
        // When the id exists, try_emplace leaves the entry as it is, so the old finisher can be
        // moved out before the assignment below overwrites it.
        auto [at, inserted] = map.try_emplace(info.m_task_id);
        if (!inserted) {
            replaced.emplace(std::move(at->second));
            result = std::unexpected(
                VIZ_ERR("task already exists: " + info.debug_text(true) + ", replaced."));
        }
        at->second = Registered{std::move(finisher), owner};
    }
    return result;
}

// Ends a registration whether the finisher is still in the map or a drain has already taken it, in
// which case the id is found in the joining set. An id in neither place is an error, as when the
// same task is finished twice.
CrateResult<void> ConstTaskCenter::finish_task(ConstTaskInfo info) {
    auto center = once_cell_const_task_center(info.m_priority);
    if (!center) return std::unexpected(std::move(center.error()));
    // Declared before the block so that the finisher is destroyed after the guard is released.
    std::optional<Registered> removed;
    bool joining = false;
    {
        auto guard = (*center)->write();
        if (!guard) return std::unexpected(std::move(guard.error()));
        auto& map = (*guard)->m_finisher_map;
        if (auto at = map.find(info.m_task_id); at != map.end()) {
            removed.emplace(std::move(at->second));
            map.erase(at);
        }
        joining = (*guard)->m_joining_set.erase(info.m_task_id) > 0;
    }
    if (!removed && !joining) {
        return std::unexpected(
            CrateError::from_str(VIZ_POS_MSG("task info: " + info.debug_text(true)))
                .str_back(vizuzaror_base::option_empty_text("Option<()>")));
    }
    return {};
}

// Hands out the first finisher in map order and marks its task as joining. An empty optional means
// that no finisher is left, though tasks handed out earlier may still be in the joining set. Both
// changes happen under one guard; otherwise finish_task could find the task in neither place and
// report an error.
CrateResult<std::optional<TaskFinisher>> ConstTaskCenter::remove_next_join_handle_10(
    std::uint64_t priority) {
    auto center = once_cell_const_task_center(priority);
    if (!center) return std::unexpected(std::move(center.error()));
    auto guard = (*center)->write();
    if (!guard) return std::unexpected(std::move(guard.error()));
    auto& map = (*guard)->m_finisher_map;
    if (map.empty()) return std::optional<TaskFinisher>();
    auto node = map.extract(map.begin());
    (*guard)->m_joining_set.insert(std::move(node.key()));
    return std::optional<TaskFinisher>(std::move(node.mapped().m_finisher));
}

// Drains business tasks to the end before basic ones. A business task registered during the basic
// phase is not awaited by this call, nor are tasks of other priorities. Each phase passes its own
// source location, which tells their logged errors apart.
vizuzaror_base::Task<CrateResult<void>> ConstTaskCenter::get_next_join_future_10() {
    auto business =
        co_await drain_priority(ConstTaskInfo::kPriorityBusiness, std::source_location::current());
    if (!business) co_return business;
    co_return co_await drain_priority(ConstTaskInfo::kPriorityBasic,
                                      std::source_location::current());
}

// Removes the entry if it still belongs to the given owner. False means that the id is gone from
// the map, or that another owner has since registered under it and must keep its entry. The
// joining set is left alone.
CrateResult<bool> ConstTaskCenter::leave_finished_task(const ConstTaskInfo& info,
                                                       const void* owner) {
    auto center = once_cell_const_task_center(info.m_priority);
    if (!center) return std::unexpected(std::move(center.error()));
    std::optional<Registered> removed;
    {
        auto guard = (*center)->write();
        if (!guard) return std::unexpected(std::move(guard.error()));
        auto& map = (*guard)->m_finisher_map;
        auto at = map.find(info.m_task_id);
        if (at == map.end() || at->second.m_owner != owner) return false;
        removed.emplace(std::move(at->second));
        map.erase(at);
    }
    return true;
}

// Both sizes are read under one guard, so they describe the same moment. Asking for a priority not
// used before creates its center and gives 0 and 0.
CrateResult<ConstTaskCenter::CenterSize> ConstTaskCenter::center_size(std::uint64_t priority) {
    auto center = once_cell_const_task_center(priority);
    if (!center) return std::unexpected(std::move(center.error()));
    auto guard = (*center)->write();
    if (!guard) return std::unexpected(std::move(guard.error()));
    return CenterSize{(*guard)->m_finisher_map.size(), (*guard)->m_joining_set.size()};
}

}  // namespace vizuzaror_future_running
