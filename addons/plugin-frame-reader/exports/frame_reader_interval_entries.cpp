// Periodic callbacks on the add-on's runtime. Each runs as a business task behind a drop ticket:
// the task's tick loop runs until the ticket's last share goes, which is what cancelling does.

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <variant>

#include "frame_reader/frame_reader_entries.hpp"
#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/async/unbounded_channel.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vizuzaror_future_running/crossed_async_tick.hpp"
#include "vizuzaror_future_running/task_optimized_ticket.hpp"
#include "vudo_base/entry_body.hpp"

using frame_reader::CrateError;
using frame_reader::CrateResult;
using vizuzaror_future_running::CrossedAsyncTick;
using vizuzaror_future_running::CrossedDuration;
using vizuzaror_future_running::TaskOptimizedTicket;

namespace {

// What a task ticket points to: the one share of the task's drop ticket.
struct TaskTicketCell {
    std::shared_ptr<void> m_share;
};

// The cells handed out and not yet cancelled, so that a ticket is looked up, never trusted.
struct LiveTicketCells {
    std::mutex m_mutex;
    std::set<const TaskTicketCell*> m_cells;

    static LiveTicketCells& of_process() {
        static auto* cells = new LiveTicketCells();
        return *cells;
    }
};

vizuzaror_base::Task<CrateResult<void>> periodic_body(IntervalCallbackFunction callback, void* ctx,
                                                      std::uint64_t period) {
    auto ticker = CrossedAsyncTick::from_duration(CrossedDuration::from_micros(period));
    for (;;) {
        auto due = co_await ticker.tick();
        if (!due) co_return std::unexpected(std::move(due).error());
        const std::int32_t result = callback(ctx);
        if (result != 0)
            VIZ_LOG_ERROR("{}", VIZ_ERR("task result error: " + std::to_string(result)).detailed());
    }
}

}  // namespace

FRAME_READER_EXPORT std::int32_t plugin_g_frame_reader_50_00_spawn_micro_sec_async_task(
    void* ctx, std::uint64_t period, void** out_ticket, IntervalCallbackFunction callback) {
    constexpr vudo_base::EntryBody entry(
        "plugin_g_frame_reader_50_00_spawn_micro_sec_async_task error: ");
    return entry.guarded([&] {
        if (!out_ticket) return entry.failed_null("task ticket slot");
        if (!callback) return entry.failed_null("callback");
        // The runtime's interval has no zero period: refused here, before a task exists.
        if (period == 0) return entry.failed(VIZ_ERR("period of 0 micro sec"));
        auto [drop_sender, drop_receiver] = vizuzaror_base::unbounded_channel<std::monostate>();
        std::shared_ptr<TaskOptimizedTicket> ticket =
            TaskOptimizedTicket::from_drop_sender<void>(std::move(drop_sender));
        auto spawned = vizuzaror_future_running::ConstRunTimeNative::spawn_future_result(
            vizuzaror_base::box_future(TaskOptimizedTicket::insert_ticket_future<void>(
                vizuzaror_base::box_future(periodic_body(callback, ctx, period)),
                std::move(drop_receiver))));
        if (!spawned) return entry.failed(spawned.error());
        auto* cell = new TaskTicketCell{std::move(ticket)};
        LiveTicketCells& live = LiveTicketCells::of_process();
        {
            const std::lock_guard lock(live.m_mutex);
            live.m_cells.insert(cell);
        }
        *out_ticket = cell;
        return 0;
    });
}

FRAME_READER_EXPORT std::int32_t plugin_g_frame_reader_51_00_cancel_async_task(void* ticket) {
    if (!ticket) return 0;
    auto* cell = static_cast<const TaskTicketCell*>(ticket);
    LiveTicketCells& live = LiveTicketCells::of_process();
    {
        const std::lock_guard lock(live.m_mutex);
        if (live.m_cells.erase(cell) == 0) return 0;
    }
    // The last share of the drop ticket goes here, which calls the task off.
    delete cell;
    return 0;
}
