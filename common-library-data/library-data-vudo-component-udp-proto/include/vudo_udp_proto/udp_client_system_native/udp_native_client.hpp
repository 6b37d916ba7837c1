#pragma once
// The download client of method 110: HTTP/3 through the general HTTP client's HTTP/3 transport
// (the builder's HTTP/3 half), after the TCP probe has found "h3" in the server's "alt-svc".

#include <string>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_udp_proto/udp_client_system_native/trait_client_download.hpp"
#include "vudo_web_client/web_response.hpp"

namespace vudo_udp_proto {

class UdpNativeClient final : public TraitClientDownload {
  public:
    vizuzaror_base::Task<vizuzaror_base::CrateResult<vizuzaror_base::OpenFile>>
    download_from_web_path_closure(std::string web_path, SharedExtraInfo extra_info,
                                   NotifyHandle notify,
                                   vizuzaror_base::OpenFile file) const override;

  private:
    // The header phase: the probe, then the response of a 2xx HTTP/3 GET.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<vudo_web_client::WebResponse>>
    header_phase(std::string web_path);
};

}  // namespace vudo_udp_proto
