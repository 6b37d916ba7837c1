#pragma once
// The downloader's command messages under short names, and the progress slot through which a
// download task reports to whoever asked for it.

#include <variant>

#include "crab_base/closure_wrapper_async.hpp"
#include "proto_google_orrin/command/module_native/to_udp_client/to_udp_client_11_download_file_to_disk.msg.hpp"
#include "proto_google_orrin/command/module_native/to_udp_client/to_udp_client_12_cancel_download_task.msg.hpp"
#include "proto_google_orrin/command/module_native/to_udp_client/to_udp_client_caller_10_download_file_process.msg.hpp"

namespace plugin_quic_fetch {

namespace msg11 = vudo_google_proto::command::module_native::to_udp_client::
    to_udp_client_11_download_file_to_disk;
namespace msg12 =
    vudo_google_proto::command::module_native::to_udp_client::to_udp_client_12_cancel_download_task;
namespace msg_caller10 = vudo_google_proto::command::module_native::to_udp_client::
    to_udp_client_caller_10_download_file_process;

using DownloadRequest = msg11::ToUdpClient11DownloadFileToDiskRequest;
using DownloadResponse = msg11::ToUdpClient11DownloadFileToDiskResponse;
using CancelResponse = msg12::ToUdpClient12CancelDownloadTaskResponse;
using ProgressRequest = msg_caller10::ToUdpClientCaller10DownloadFileProcessRequest;

// The progress slot of one command 11: its callable takes one progress request and completes
// with success or an error.
using ProgressSlot = crab_base::ClosureWrapperAsync<ProgressRequest, std::monostate>;

// A Failed reply of command 11.
DownloadResponse download_failed(std::string error_message, msg11::FailedReason reason,
                                 std::vector<msg11::StrategyDetailInfo> details);

}  // namespace plugin_quic_fetch
