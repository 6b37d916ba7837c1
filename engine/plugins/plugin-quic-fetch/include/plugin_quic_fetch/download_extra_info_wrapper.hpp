#pragma once
// The record of one strategy attempt: the command, the attempt's four settings and the detail it
// reports (header time, announced size, disk writes, body pieces), and the identity of the file
// the attempt opened. It is the attempt's task context (TraitContextExtraInfo).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "plugin_quic_fetch/to_udp_client_messages.hpp"
#include "vudo_udp_proto/crossed_shared_vudo_component_udp_proto_both/trait_context_extra_info.hpp"

namespace plugin_quic_fetch {

// Device and inode of an opened file.
using OpenedFileIdentity = std::pair<std::uint64_t, std::uint64_t>;

class DownloadExtraInfoWrapper final : public vudo_udp_proto::TraitContextExtraInfo {
  public:
    msg11::StrategyDetailInfo m_detail;
    DownloadRequest m_request;
    msg11::BasicSharedParameter m_parameter;
    std::uint64_t m_created_time_micro_sec = 0;
    std::optional<OpenedFileIdentity> m_opened_file;
    // Set once the task has ended: the attempt may no longer create or open the target.
    bool m_task_ended = false;
    // Where the attempt writes: the target beneath the root it was checked against (command 11
    // sets it; without it the attempt writes nothing).
    std::optional<vudo_udp_proto::DownloadTargetPlace> m_place;

    static DownloadExtraInfoWrapper from_download_request(DownloadRequest request,
                                                          std::string client_type,
                                                          std::int32_t method,
                                                          msg11::BasicSharedParameter parameter);
    void mark_finished();
    msg11::StrategyDetailInfo pick_detail_info();

    Op<void> set_header_content_size(std::uint64_t size) override;
    Op<std::string> get_task_disk_file_path() override;
    Op<vudo_udp_proto::DownloadTargetPlace> get_task_disk_file_place() override;
    Op<std::uint64_t> get_notify_interval_micro_sec() override;
    Op<std::string> get_debug_web_path() override;
    Op<void> update_add_disk_io_time_micro_sec(std::uint64_t micros) override;
    Op<void> update_add_stream_buffer_count() override;
    Op<void> update_add_disk_io_count() override;
    Op<void> update_header_receive_time_micro_sec_cost() override;
    Op<std::uint64_t> disk_buffer_size() override;
    Op<std::uint64_t> header_time_out_micro_sec() override;
    Op<std::uint64_t> max_wait_buffer_micro_sec() override;
    Op<void> record_opened_file(std::uint64_t device, std::uint64_t inode) override;
    Op<bool> target_open_allowed() override;
};

}  // namespace plugin_quic_fetch
