#pragma once
// The download client of method 120: HTTP/3 through the own client, on a pool of its own that
// serves this one strategy entry, after the TCP probe has found "h3" in the server's "alt-svc".

#include <string>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_udp_proto/udp_client_system_native/trait_client_download.hpp"
#include "vudo_udp_proto/udp_replacing_client_system/connection_h3_response.hpp"
#include "vudo_udp_proto/udp_replacing_client_system/connection_loop_h3_client.hpp"

namespace vudo_udp_proto {

class UdpReplacedNativeClient final : public TraitClientDownload {
  public:
    // A client with a new, empty pool for the download of `web_path`.
    static UdpReplacedNativeClient from_download_web_path(const std::string& web_path);

    vizuzaror_base::Task<vizuzaror_base::CrateResult<vizuzaror_base::OpenFile>>
    download_from_web_path_closure(std::string web_path, SharedExtraInfo extra_info,
                                   NotifyHandle notify,
                                   vizuzaror_base::OpenFile file) const override;

  private:
    explicit UdpReplacedNativeClient(ConnectionLoopH3Client client) : client_(std::move(client)) {}
    // The header phase: the probe, then a response whose head says 2xx.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<ConnectionH3Response>> header_phase(
        ConnectionLoopH3Client client, std::string web_path);

    ConnectionLoopH3Client client_;
};

}  // namespace vudo_udp_proto
