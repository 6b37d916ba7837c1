#include "vudo_web_socket/component_web_socket_native/web_export_socket_native/client_request.hpp"

#include <boost/url/parse.hpp>
#include <charconv>

namespace vudo_web_socket {

vizuzaror_base::CrateResult<ClientRequest> ClientRequest::from_url(std::string_view url) {
    const auto parsed = boost::urls::parse_uri(url);
    if (!parsed)
        return std::unexpected(VIZ_ERR("client request uri error: " + parsed.error().message() +
                                       ", " + std::string(url)));
    if (parsed->scheme() != "ws" || !parsed->has_port() || parsed->host().empty())
        return std::unexpected(
            VIZ_ERR("client request uri is not ws://host:port: " + std::string(url)));
    ClientRequest request;
    request.m_host = parsed->host();
    const std::string_view port = parsed->port();
    const auto read = std::from_chars(port.data(), port.data() + port.size(), request.m_port);
    if (read.ec != std::errc() || read.ptr != port.data() + port.size())
        return std::unexpected(VIZ_ERR("client request uri port error: " + std::string(url)));
    request.m_target = parsed->encoded_path().empty() ? "/" : std::string(parsed->encoded_path());
    return request;
}

}  // namespace vudo_web_socket
