#include "plugin_quic_fetch/to_udp_client_messages.hpp"

namespace plugin_quic_fetch {

DownloadResponse download_failed(std::string error_message, msg11::FailedReason reason,
                                 std::vector<msg11::StrategyDetailInfo> details) {
    msg11::ToUdpClient11DownloadFileToDiskResponseFailed failed;
    failed.error_message = std::move(error_message);
    failed.set_failed_data_reason(reason);
    failed.strategy_detail_list_info_failed = std::move(details);
    DownloadResponse response;
    response.to_udp_client_response_either_state_data_11.emplace(
        msg11::to_udp_client11_download_file_to_disk_response::
            to_udp_client_response_either_state_data_11::FailedToUdpClient11Response{
                std::move(failed)});
    return response;
}

}  // namespace plugin_quic_fetch
