#include "vudo_web_socket/component_web_socket_native/web_export_socket_native/client_request.hpp"

#include <boost/url/parse.hpp>
#include <charconv>
#include <string>

namespace vudo_web_socket {

namespace {

// The failure's one entry: the fixed position, ", " and the reason in its pretty debug form.
vizuzaror_base::CrateError refused(std::string_view reason) {
    return vizuzaror_base::CrateError::from_str(std::string(ClientRequest::kFailurePosition) +
                                                ", Url(\n    " + std::string(reason) + ",\n)");
}

std::string quoted_text(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

vizuzaror_base::CrateResult<ClientRequest> ClientRequest::from_url(std::string_view url) {
    const auto parsed = boost::urls::parse_uri(url);
    if (!parsed)
        return std::unexpected(
            refused("UnableToParse(" + quoted_text(parsed.error().message()) + ")"));
    if (parsed->scheme() != "ws") return std::unexpected(refused("UnsupportedUrlScheme"));
    if (parsed->host().empty()) return std::unexpected(refused("EmptyHostName"));
    ClientRequest request;
    request.m_host = parsed->host();
    const std::string_view port = parsed->port();
    const auto read = std::from_chars(port.data(), port.data() + port.size(), request.m_port);
    if (!parsed->has_port() || read.ec != std::errc() || read.ptr != port.data() + port.size())
        return std::unexpected(refused("InvalidPort(" + quoted_text(port) + ")"));
    request.m_target = parsed->encoded_path().empty() ? "/" : std::string(parsed->encoded_path());
    return request;
}

}  // namespace vudo_web_socket
