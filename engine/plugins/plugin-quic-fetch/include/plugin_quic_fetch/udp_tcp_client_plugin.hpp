#pragma once
// The process-wide download object: the task table from each running download's target path (as
// the command carried it) to the sender of its cancel signal, and commands 11 and 12 over it.
// Copies share the table; the process keeps one in the registry.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "plugin_quic_fetch/to_udp_client_messages.hpp"
#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/oneshot.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"

namespace plugin_quic_fetch {

class DownloadTaskWrapper;

class UdpTcpClientPlugin {
  public:
    static constexpr std::string_view kFullTypeName =
        "crate_plugin_quic_fetch::common::udp_tcp_client_plugin::UdpTcpClientPlugin";

    using CancelSender = vizuzaror_base::OneshotSender<std::string>;
    using TaskMap = std::map<std::string, CancelSender>;

    std::shared_ptr<vizuzaror_base::AsyncRwLock<TaskMap>> m_task_map =
        std::make_shared<vizuzaror_base::AsyncRwLock<TaskMap>>();

    // The process's object, made with an empty table on first use.
    static UdpTcpClientPlugin once_cell_default_udp_plugin();

    // Takes the path's entry out and gives its cancel sender; "remove task error: " without one.
    vizuzaror_base::Task<vizuzaror_base::CrateResult<CancelSender>> remove_task(
        std::string path) const;
    // Takes the path's entry out and sends the path through its sender.
    vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> start_cancel_task(
        std::string path) const;

    // Command 11: checks the target, registers the task, runs its strategies raced with its
    // cancel signal, takes the entry out and, on a failure, removes the file the task opened
    // unless the command says not to. Always a reply.
    static vizuzaror_base::Task<DownloadResponse> process_to_udp_client_11_request(
        UdpTcpClientPlugin plugin, DownloadTaskWrapper task);
    // Command 12: cancels the task that writes the path. Always a reply.
    static vizuzaror_base::Task<CancelResponse> process_to_udp_client_12_request(
        UdpTcpClientPlugin plugin, std::string target_cancel_disk_path);
};

}  // namespace plugin_quic_fetch
