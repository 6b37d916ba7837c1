#pragma once
// A task context whose progress goes to the library's log file instead of to a requester: the
// settings of a download with fixed values and its counters; with ContextConsoleUpdateToken as
// the notify handle, each notice appends one progress line. Every operation is done at once and
// never fails.

#include <cstdint>
#include <optional>
#include <string>

#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vudo_udp_proto/crossed_shared_vudo_component_udp_proto_both/download_notice_context.hpp"
#include "vudo_udp_proto/crossed_shared_vudo_component_udp_proto_both/trait_context_extra_info.hpp"

namespace vudo_udp_proto {

class ConsoleExtraInfoContext final : public TraitContextExtraInfo {
  public:
    // The record of a download of `debug_web_path` into `task_disk_file_path` (the web path is
    // kept with its secrets redacted).
    static ConsoleExtraInfoContext from_file_name_and_interval_micro_sec(
        std::string task_disk_file_path, std::string debug_web_path);

    std::optional<vizuzaror_base::MicroSecU128> m_header_receive_time_micro_sec_cost;
    std::optional<std::uint64_t> m_header_content_size;
    vizuzaror_base::MicroSecU128 m_created_time_micro_sec = 0;
    std::string m_task_disk_file_path;
    std::string m_debug_web_path;
    std::uint64_t m_notify_interval_micro_sec = 15'000'000;
    std::uint64_t m_disk_io_time_micro_sec = 0;
    std::uint64_t m_disk_io_count = 0;
    std::uint64_t m_stream_buffer_count = 0;
    std::uint64_t m_disk_buffer_size = 16'777'216;
    std::uint64_t m_header_time_out_micro_sec = 6'000'000;
    std::uint64_t m_max_wait_buffer_micro_sec = 32'000'000;

    Op<void> set_header_content_size(std::uint64_t size) override;
    Op<std::string> get_task_disk_file_path() override;
    Op<std::uint64_t> get_notify_interval_micro_sec() override;
    Op<std::string> get_debug_web_path() override;
    Op<void> update_add_disk_io_time_micro_sec(std::uint64_t micros) override;
    Op<void> update_add_stream_buffer_count() override;
    Op<void> update_add_disk_io_count() override;
    Op<void> update_header_receive_time_micro_sec_cost() override;
    Op<std::uint64_t> disk_buffer_size() override;
    Op<std::uint64_t> header_time_out_micro_sec() override;
    Op<std::uint64_t> max_wait_buffer_micro_sec() override;

    // The speed text, the finished-rate text and the finished mark of the notice context.
    struct SpeedInfo {
        std::string speed;
        std::string rate;
        std::string finished;
    };
    static vizuzaror_base::Task<SpeedInfo> prepare_speed_info(const DownloadNoticeContext& context,
                                                              bool is_finished);
    // ", finished rate: " and bytes / size x 100 in 6 characters with 2 decimals, and "%".
    static std::string rate_text(std::uint64_t bytes, std::uint64_t content_size);
    // The progress line of the notice context, appended to the log file.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> print_speed_info_free_console(
        std::shared_ptr<DownloadNoticeContext> context, bool is_finished);
    // The line itself: "receive detail: ", the speed text, the counters, the file name, the
    // rate and the mark.
    std::string progress_line(const SpeedInfo& info, const std::string& file_name) const;
};

}  // namespace vudo_udp_proto
