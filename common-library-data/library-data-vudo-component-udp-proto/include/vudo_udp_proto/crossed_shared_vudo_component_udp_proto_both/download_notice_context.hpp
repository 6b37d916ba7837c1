#pragma once
// The progress notice of one download attempt: what a notice needs (announced size, received
// bytes, the task context, the start time) and the notify handle that sends it. The periodic
// loop notifies at once, then after each interval; the final notice (is_last) is awaited by the
// stream writer within 6 seconds before it returns. A context dropped without its final notice
// (the attempt was cancelled) sends it as a task of its own under the same limit.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>

#include "crab_base/closure_wrapper_async.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_udp_proto/crossed_shared_vudo_component_udp_proto_both/trait_context_extra_info.hpp"

namespace vudo_udp_proto {

class DownloadNoticeContext;

// One call of the notify handle: the context and whether it is the last notice.
struct DownloadNotice {
    static constexpr std::string_view kFullTypeName =
        "(alloc::sync::Arc<crate_vudo_component_udp_proto::common::crossed_shared_vudo_component_"
        "udp_proto::crossed_shared_vudo_component_udp_proto_both::download_notice_context::"
        "DownloadNoticeContext>, bool)";
    std::shared_ptr<DownloadNoticeContext> m_context;
    bool m_is_last = false;
};

using NotifyHandle = crab_base::ClosureWrapperAsync<DownloadNotice, std::monostate>;

class DownloadNoticeContext : public std::enable_shared_from_this<DownloadNoticeContext> {
  public:
    static constexpr std::uint64_t kFinalNoticeLimitSec = 6;

    DownloadNoticeContext(std::optional<std::uint64_t> size, NotifyHandle handle,
                          std::shared_ptr<std::atomic<std::uint64_t>> counter, SharedExtraInfo info,
                          std::uint64_t created, bool on_drop)
        : content_size(size),
          notify_handle(std::move(handle)),
          downloading_byte_counter(std::move(counter)),
          extra_info(std::move(info)),
          created_micro_sec(created),
          notify_on_drop(on_drop) {}
    ~DownloadNoticeContext();

    const std::optional<std::uint64_t> content_size;
    const NotifyHandle notify_handle;
    const std::shared_ptr<std::atomic<std::uint64_t>> downloading_byte_counter;
    const SharedExtraInfo extra_info;
    const std::uint64_t created_micro_sec;
    const bool notify_on_drop;

    // Notify, read the interval, sleep, for ever; ends only with an error.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> task_notify_future(
        std::shared_ptr<DownloadNoticeContext> context);
    // The final notice once, through a copy that sends nothing of its own; its failure or the
    // 6-second limit is logged.
    vizuzaror_base::Task<void> send_final_notice();

  private:
    std::shared_ptr<DownloadNoticeContext> final_copy() const;
    std::atomic<bool> final_sent_{false};
};

}  // namespace vudo_udp_proto
