#pragma once
// The HTTP client over TCP: libcurl's multi interface (HTTP/1.1 and HTTP/2) driven by this
// library runtime's io_context, no thread per request. http and https only, redirects too; TLS
// against the system's roots plus the "--web-client-ca-file=" CA. Copies share one multi handle
// and with it the kept connections, names and TLS sessions.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_web_client/web_tcp_response.hpp"

namespace vudo_web_client {

namespace detail {
class WebTcpMulti;
}  // namespace detail

class WebTcpClient {
  public:
    enum class Version { any, http3_only };

    // A client with its user agent; libcurl's set-up failure as the error (http3_only fails
    // with a libcurl that has no HTTP/3, as Debian's has not).
    static vizuzaror_base::CrateResult<WebTcpClient> build(std::string user_agent,
                                                           Version version = Version::any);

    const std::string& user_agent() const { return user_agent_; }
    // Whether the two are copies of one client (one multi handle, one connection cache).
    bool shares_connections_with(const WebTcpClient& other) const { return multi_ == other.multi_; }

    // GET or HEAD of the URL, nothing added to the request; the response once its head is in.
    vizuzaror_base::Task<std::expected<WebTcpResponse, WebGetFailure>> get(std::string url) const;
    vizuzaror_base::Task<std::expected<WebTcpResponse, WebGetFailure>> head(std::string url) const;
    // GET and the whole body whatever the status, at most `body_max_bytes` of it.
    vizuzaror_base::Task<std::expected<std::vector<std::uint8_t>, WebGetFailure>> get_body(
        std::string url, std::uint64_t body_max_bytes) const;

  private:
    WebTcpClient(std::string user_agent, std::shared_ptr<detail::WebTcpMulti> multi)
        : user_agent_(std::move(user_agent)), multi_(std::move(multi)) {}
    vizuzaror_base::Task<std::expected<WebTcpResponse, WebGetFailure>> request(std::string url,
                                                                               bool head) const;

    std::string user_agent_;
    std::shared_ptr<detail::WebTcpMulti> multi_;
};

}  // namespace vudo_web_client
