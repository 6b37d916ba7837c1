/*
 * Sends a download's progress notices: a repeating loop while it runs and one final notice at its
 * end. The final one is sent either by an awaited call or, failing that, by the destructor, and an
 * atomic flag shared by both paths lets just one of them through.
 */
#include "vudo_udp_proto/crossed_shared_vudo_component_udp_proto_both/download_notice_context.hpp"

#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_future_running/const_run_time_10.hpp"
#include "vizuzaror_future_running/crossed_async_sleep.hpp"

namespace vudo_udp_proto {

using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;
using vizuzaror_future_running::CrossedAsyncSleep;
using vizuzaror_future_running::CrossedDuration;

namespace {

// The final notice under its limit; its failure is logged and goes nowhere else.
Task<CrateResult<void>> final_notice(std::shared_ptr<DownloadNoticeContext> copy) {
    // Copied out first because the call below moves the context into the notice, and argument
    // order is unspecified.
    NotifyHandle handle = copy->notify_handle;
    auto notice = CrossedAsyncSleep::time_out(
        crab_base::ClosureWrapperAsyncMethod::closure_call_async(
            handle, DownloadNotice{std::move(copy), true}),
        CrossedDuration::from_secs(DownloadNoticeContext::kFinalNoticeLimitSec));
    auto sent = co_await std::move(notice);
    if (!sent) VIZ_LOG_ERROR("{}", sent.error().detailed());
    co_return CrateResult<void>();
}

}  // namespace

DownloadNoticeContext::~DownloadNoticeContext() {
    // The exchange returns the old value, so only the first caller sees false and goes on.
    if (!notify_on_drop || final_sent_.exchange(true)) return;
    // The attempt went away before its end: the final notice runs as a task of its own.
    (void)vizuzaror_future_running::ConstRunTime10::base_spawn_result_10(
        final_notice(final_copy()));
}

std::shared_ptr<DownloadNoticeContext> DownloadNoticeContext::final_copy() const {
    // The last argument turns notify_on_drop off; otherwise the copy's own destructor would spawn
    // a further final notice, and so on.
    return std::make_shared<DownloadNoticeContext>(content_size, notify_handle,
                                                   downloading_byte_counter, extra_info,
                                                   created_micro_sec, false);
}

Task<void> DownloadNoticeContext::send_final_notice() {
    if (!notify_on_drop || final_sent_.exchange(true)) co_return;
    (void)co_await final_notice(final_copy());
}

Task<CrateResult<void>> DownloadNoticeContext::task_notify_future(
    std::shared_ptr<DownloadNoticeContext> context) {
    // Ends only by an error or by being dropped from outside; the context held here keeps its
    // destructor from running meanwhile.
    for (;;) {
        auto call = crab_base::ClosureWrapperAsyncMethod::closure_call_async(
            context->notify_handle, DownloadNotice{context, false});
        auto notified = co_await std::move(call);
        if (!notified) co_return std::unexpected(std::move(notified.error()));
        CrateResult<std::uint64_t> interval;
        {
            // Read anew each round, so a changed interval counts from the next wait; the lock is
            // released before the sleep.
            auto record = co_await context->extra_info->read();
            interval = co_await (*record)->get_notify_interval_micro_sec();
        }
        if (!interval) co_return std::unexpected(std::move(interval.error()));
        auto slept =
            co_await CrossedAsyncSleep::from_duration(CrossedDuration::from_micros(*interval));
        if (!slept) co_return slept;
    }
}

}  // namespace vudo_udp_proto
