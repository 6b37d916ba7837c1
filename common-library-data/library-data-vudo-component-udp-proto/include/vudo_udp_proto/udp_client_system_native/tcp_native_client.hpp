#pragma once
// The TCP download client (download method 130) and the HTTP/3 probe that the HTTP/3 clients run
// first: a GET over the TCP client that must answer 2xx and, for the probe, announce "h3" in its
// first "alt-svc" value; the probe's body is never read (its transfer ends at the head).

#include <string>
#include <string_view>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_udp_proto/udp_client_system_native/trait_client_download.hpp"
#include "vudo_web_client/web_response.hpp"

namespace vudo_udp_proto {

class TcpNativeClient final : public TraitClientDownload {
  public:
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> h3_check(std::string web_path);
    // "<kind> status error, header: ", the map, ", code: ", the status, ", path: ", the path.
    static std::string status_error_text(std::string_view kind,
                                         const vudo_web_client::WebResponse& response,
                                         const std::string& web_path);
    // The response when its status is 2xx, else the status error.
    static vizuzaror_base::CrateResult<vudo_web_client::WebResponse> status_checked(
        std::string_view kind, vudo_web_client::WebResponse response, const std::string& web_path);

    vizuzaror_base::Task<vizuzaror_base::CrateResult<vizuzaror_base::OpenFile>>
    download_from_web_path_closure(std::string web_path, SharedExtraInfo extra_info,
                                   NotifyHandle notify,
                                   vizuzaror_base::OpenFile file) const override;

  private:
    // The header phase: the response of a 2xx GET.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<vudo_web_client::WebResponse>>
    header_phase(std::string web_path);
};

}  // namespace vudo_udp_proto
