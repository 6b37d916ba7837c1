#pragma once
// The upgrade request of a hub client, from its full URL: the host and port to connect to and
// the request target (the "/" and the identity text).

#include <cstdint>
#include <string>
#include <string_view>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace vudo_web_socket {

struct ClientRequest {
    // The upgrade request with an empty body: the job's ticket carries "Request<()>".
    static constexpr std::string_view kFullTypeName = "http::request::Request<()>";
    std::string m_host;
    std::uint16_t m_port = 0;
    std::string m_target;

    // The position that a refused URL's one error entry names: log readers match this text.
    static constexpr std::string_view kFailurePosition =
        "component_web_socket_both/web_socket_client_core/client_data_stream:82";

    // A "ws://" URL with a host and a port; anything else fails with one entry: the position
    // above, ", " and the reason.
    static vizuzaror_base::CrateResult<ClientRequest> from_url(std::string_view url);
};

}  // namespace vudo_web_socket
