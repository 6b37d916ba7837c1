#include "plugin_quic_fetch/download_extra_info_wrapper.hpp"

#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_base/values/base_string.hpp"

namespace plugin_quic_fetch {

DownloadExtraInfoWrapper DownloadExtraInfoWrapper::from_download_request(
    DownloadRequest request, std::string client_type, std::int32_t method,
    msg11::BasicSharedParameter parameter) {
    DownloadExtraInfoWrapper record;
    record.m_detail.client_type_string = std::move(client_type);
    record.m_detail.download_method_data = method;
    record.m_request = std::move(request);
    record.m_parameter = parameter;
    record.m_created_time_micro_sec = vizuzaror_base::elapsed_micros();
    return record;
}

void DownloadExtraInfoWrapper::mark_finished() {
    m_detail.current_strategy_time_micro_sec_cost =
        vizuzaror_base::elapsed_micros() - m_created_time_micro_sec;
}

msg11::StrategyDetailInfo DownloadExtraInfoWrapper::pick_detail_info() {
    mark_finished();
    return m_detail;
}

DownloadExtraInfoWrapper::Op<void> DownloadExtraInfoWrapper::set_header_content_size(
    std::uint64_t size) {
    m_detail.file_size_from_header = size;
    return done();
}

DownloadExtraInfoWrapper::Op<std::string> DownloadExtraInfoWrapper::get_task_disk_file_path() {
    return done(vizuzaror_base::BaseString0Method::s_p_2_spread(m_request.target_disk_path));
}

DownloadExtraInfoWrapper::Op<vudo_udp_proto::DownloadTargetPlace>
DownloadExtraInfoWrapper::get_task_disk_file_place() {
    if (m_place) return done(*m_place);
    return failed<vudo_udp_proto::DownloadTargetPlace>(
        VIZ_ERR("download target not checked, left alone: " + m_request.target_disk_path));
}

DownloadExtraInfoWrapper::Op<std::uint64_t>
DownloadExtraInfoWrapper::get_notify_interval_micro_sec() {
    return done(m_parameter.interval_micro_sec);
}

DownloadExtraInfoWrapper::Op<std::string> DownloadExtraInfoWrapper::get_debug_web_path() {
    return done(m_request.target_url_path);
}

DownloadExtraInfoWrapper::Op<void> DownloadExtraInfoWrapper::update_add_disk_io_time_micro_sec(
    std::uint64_t micros) {
    m_detail.disk_io_micro_sec += micros;
    return done();
}

DownloadExtraInfoWrapper::Op<void> DownloadExtraInfoWrapper::update_add_stream_buffer_count() {
    ++m_detail.receive_buffer_count;
    return done();
}

DownloadExtraInfoWrapper::Op<void> DownloadExtraInfoWrapper::update_add_disk_io_count() {
    ++m_detail.disk_io_count;
    return done();
}

DownloadExtraInfoWrapper::Op<void>
DownloadExtraInfoWrapper::update_header_receive_time_micro_sec_cost() {
    m_detail.header_receive_time_micro_sec_cost =
        vizuzaror_base::elapsed_micros() - m_created_time_micro_sec;
    return done();
}

DownloadExtraInfoWrapper::Op<std::uint64_t> DownloadExtraInfoWrapper::disk_buffer_size() {
    return done(m_parameter.disk_buffer_size);
}

DownloadExtraInfoWrapper::Op<std::uint64_t> DownloadExtraInfoWrapper::header_time_out_micro_sec() {
    return done(m_parameter.time_out_micro_sec);
}

DownloadExtraInfoWrapper::Op<std::uint64_t> DownloadExtraInfoWrapper::max_wait_buffer_micro_sec() {
    return done(m_parameter.max_buffer_waiting_micro_sec);
}

DownloadExtraInfoWrapper::Op<void> DownloadExtraInfoWrapper::record_opened_file(
    std::uint64_t device, std::uint64_t inode) {
    m_opened_file = OpenedFileIdentity{device, inode};
    return done();
}

DownloadExtraInfoWrapper::Op<bool> DownloadExtraInfoWrapper::target_open_allowed() {
    return done(!m_task_ended);
}

}  // namespace plugin_quic_fetch
