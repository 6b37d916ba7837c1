#pragma once
// One download of command 11: its strategies tried in order (HTTP/3 through the general client,
// HTTP/3 through the own client, TCP), each attempt a ticketed task on the runtime with a record
// of its own, until one delivers the whole file. Progress goes through the notify slot to the
// command's progress slot.

#include <optional>
#include <string>

#include "plugin_quic_fetch/download_detail_info_manager.hpp"
#include "plugin_quic_fetch/to_udp_client_messages.hpp"
#include "plugin_quic_fetch/udp_tcp_client_plugin.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vudo_udp_proto/crossed_shared_vudo_component_udp_proto_both/download_notice_context.hpp"
#include "vudo_udp_proto/udp_client_system_native/download_target_place.hpp"

namespace plugin_quic_fetch {

class DownloadTaskWrapper {
  public:
    static constexpr std::uint64_t kDefaultIntervalMicroSec = 500'000;
    static constexpr std::uint64_t kDefaultTimeOutMicroSec = 6'000'000;
    static constexpr std::uint64_t kDefaultDiskBufferSize = 16'777'216;
    static constexpr std::uint64_t kDefaultMaxBufferWaitingMicroSec = 12'000'000;

    DownloadRequest m_request;
    UdpTcpClientPlugin m_plugin;
    DownloadDetailInfoManager m_detail_manager;
    vudo_udp_proto::NotifyHandle m_notify_slot;
    // Where every attempt writes, set by command 11 once the target passed its check.
    std::optional<vudo_udp_proto::DownloadTargetPlace> m_target_place;

    // A task with no attempts yet whose notify slot reports through `progress`.
    static DownloadTaskWrapper from_command_and_notify(UdpTcpClientPlugin plugin,
                                                       DownloadRequest command,
                                                       ProgressSlot progress);

    // The strategy loop: Success with the file, or Failed; may be dropped at any await.
    vizuzaror_base::Task<DownloadResponse> starting() const;

    // The four defaults.
    static msg11::BasicSharedParameter default_parameter();
};

}  // namespace plugin_quic_fetch
