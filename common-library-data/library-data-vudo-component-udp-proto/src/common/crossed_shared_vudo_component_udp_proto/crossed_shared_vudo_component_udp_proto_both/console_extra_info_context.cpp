/*
 * Keeps the running figures of one download and turns them into a progress line in the log. The
 * setters and getters act on the record directly, while the printing path starts from a shared
 * notice context: it works out speed and rate from the context's byte counter, then reaches the
 * record through the context's read lock for the path and the counts. The counters are plain
 * members changed without a lock here, so exclusive access has to come from the caller.
 */
#include "vudo_udp_proto/crossed_shared_vudo_component_udp_proto_both/console_extra_info_context.hpp"

#include <fmt/format.h>

#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vudo_udp_proto/crossed_shared_vudo_component_udp_proto_both/speed_compute.hpp"
#include "vudo_web_client/web_redaction.hpp"

namespace vudo_udp_proto {

using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;

ConsoleExtraInfoContext ConsoleExtraInfoContext::from_file_name_and_interval_micro_sec(
    std::string task_disk_file_path, std::string debug_web_path) {
    // No interval is taken, whatever the name suggests: the notify interval, the disk buffer size
    // and the time limits keep their members' initial values.
    ConsoleExtraInfoContext record;
    record.m_created_time_micro_sec = vizuzaror_base::CrossedTimeString::elapsed_micro_sec();
    record.m_task_disk_file_path = std::move(task_disk_file_path);
    // Only the result of WebRedaction::url is stored, so get_debug_web_path does not hand back the
    // URL as it was passed in.
    record.m_debug_web_path = vudo_web_client::WebRedaction::url(debug_web_path);
    return record;
}

TraitContextExtraInfo::Op<void> ConsoleExtraInfoContext::set_header_content_size(
    std::uint64_t size) {
    m_header_content_size = size;
    return done();
}
TraitContextExtraInfo::Op<std::string> ConsoleExtraInfoContext::get_task_disk_file_path() {
    return done(m_task_disk_file_path);
}
TraitContextExtraInfo::Op<std::uint64_t> ConsoleExtraInfoContext::get_notify_interval_micro_sec() {
    return done(m_notify_interval_micro_sec);
}
TraitContextExtraInfo::Op<std::string> ConsoleExtraInfoContext::get_debug_web_path() {
    return done(m_debug_web_path);
}
TraitContextExtraInfo::Op<void> ConsoleExtraInfoContext::update_add_disk_io_time_micro_sec(
    std::uint64_t micros) {
    // A plain function, not a coroutine: the sum changes at the call itself, not when the returned
    // operation is awaited.
    m_disk_io_time_micro_sec += micros;
    return done();
}
TraitContextExtraInfo::Op<void> ConsoleExtraInfoContext::update_add_stream_buffer_count() {
    ++m_stream_buffer_count;
    return done();
}
TraitContextExtraInfo::Op<void> ConsoleExtraInfoContext::update_add_disk_io_count() {
    ++m_disk_io_count;
    return done();
}
TraitContextExtraInfo::Op<void>
ConsoleExtraInfoContext::update_header_receive_time_micro_sec_cost() {
    // Both readings come from the same elapsed clock, so the difference is the time since the
    // record was created; a second call overwrites the first figure.
    m_header_receive_time_micro_sec_cost =
        vizuzaror_base::CrossedTimeString::elapsed_micro_sec() - m_created_time_micro_sec;
    return done();
}
TraitContextExtraInfo::Op<std::uint64_t> ConsoleExtraInfoContext::disk_buffer_size() {
    return done(m_disk_buffer_size);
}
TraitContextExtraInfo::Op<std::uint64_t> ConsoleExtraInfoContext::header_time_out_micro_sec() {
    return done(m_header_time_out_micro_sec);
}
TraitContextExtraInfo::Op<std::uint64_t> ConsoleExtraInfoContext::max_wait_buffer_micro_sec() {
    return done(m_max_wait_buffer_micro_sec);
}

Task<ConsoleExtraInfoContext::SpeedInfo> ConsoleExtraInfoContext::prepare_speed_info(
    const DownloadNoticeContext& context, bool is_finished) {
    // One load serves both speed and rate, so the two agree even while the download goes on adding
    // bytes.
    const std::uint64_t bytes = context.downloading_byte_counter->load();
    SpeedInfo info;
    info.speed =
        SpeedCompute::compute_current_speed(bytes, context.created_micro_sec).debug_string();
    info.finished = is_finished ? ", finished" : "";
    // The total comes from the notice context, not from m_header_content_size; without one the
    // rate is left unset.
    if (context.content_size) info.rate = rate_text(bytes, *context.content_size);
    co_return info;
}

std::string ConsoleExtraInfoContext::rate_text(std::uint64_t bytes, std::uint64_t content_size) {
    // 512 of 2048 bytes gives 25.00, padded to six characters; 100.00 fills the width exactly, so
    // the column does not shift.
    return fmt::format(", finished rate: {:>6.2f}%",
                       static_cast<double>(bytes) / static_cast<double>(content_size) * 100.0);
}

std::string ConsoleExtraInfoContext::progress_line(const SpeedInfo& info,
                                                   const std::string& file_name) const {
    // The rate and finished texts carry their own leading comma, so an empty one leaves no stray
    // separator.
    return fmt::format("receive detail: {}, receive_count: {:>8}, disk_io: {:>4}, {}{}{}",
                       info.speed, m_stream_buffer_count, m_disk_io_count, file_name, info.rate,
                       info.finished);
}

Task<CrateResult<void>> ConsoleExtraInfoContext::print_speed_info_free_console(
    std::shared_ptr<DownloadNoticeContext> context, bool is_finished) {
    const SpeedInfo info = co_await prepare_speed_info(*context, is_finished);
    std::string line;
    {
        auto record = co_await context->extra_info->read();
        auto path = co_await (*record)->get_task_disk_file_path();
        if (!path) co_return std::unexpected(std::move(path.error()));
        // The cast yields null for another implementation of the interface, and the pointer is
        // borrowed from the record, so it must not outlive this block's lock.
        const auto* console = dynamic_cast<const ConsoleExtraInfoContext*>(record->get());
        if (!console)
            co_return std::unexpected(
                VIZ_ERR("the notice context's record is no ConsoleExtraInfoContext"));
        line =
            console->progress_line(info, vizuzaror_base::BaseString0Method::s_p_2_last_name(*path));
    }
    // Logged after the block has released the read lock, so writing the line does not hold up
    // writers of the record.
    vizuzaror_base::BaseLogBuilder::log_message_to_file(line);
    co_return CrateResult<void>();
}

}  // namespace vudo_udp_proto
