#pragma once
// The general HTTP client: over TCP, the driver that the deliverable links (libcurl's multi
// interface, HTTP/1.1 and HTTP/2, in our own processes; the GnuTLS HTTP/1.1 client in what Node
// loads) on this library runtime's io_context, no thread per request, http and https, redirects
// too; or, built HTTP/3 only, every request over QUIC at once (prior knowledge, https only, no
// redirects) on one connection per origin. TLS against the system's roots plus the
// "--web-client-ca-file=" CA. Copies share one driver or connection pool and with it the kept
// connections.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_web_client/web_response.hpp"

namespace vudo_web_client {

namespace detail {
class WebTcpDriver;
class WebH3Pool;
}  // namespace detail

class WebClient {
  public:
    enum class Version { any, http3_only };

    // A client with its user agent; a set-up failure as the error. http3_only runs over the
    // library's own QUIC and HTTP/3 layer (Debian's libcurl has no HTTP/3).
    static vizuzaror_base::CrateResult<WebClient> build(std::string user_agent,
                                                        Version version = Version::any);

    const std::string& user_agent() const { return user_agent_; }
    // Whether the two are copies of one client (one driver, one connection cache).
    bool shares_connections_with(const WebClient& other) const {
        return tcp_ == other.tcp_ && h3_ == other.h3_;
    }

    // GET or HEAD of the URL, nothing added to the request; the response once its head is in.
    vizuzaror_base::Task<std::expected<WebResponse, WebGetFailure>> get(std::string url) const;
    vizuzaror_base::Task<std::expected<WebResponse, WebGetFailure>> head(std::string url) const;
    // GET and the whole body whatever the status, at most `body_max_bytes` of it.
    vizuzaror_base::Task<std::expected<std::vector<std::uint8_t>, WebGetFailure>> get_body(
        std::string url, std::uint64_t body_max_bytes) const;

  private:
    WebClient(std::string user_agent, std::shared_ptr<detail::WebTcpDriver> tcp,
              std::shared_ptr<detail::WebH3Pool> h3)
        : user_agent_(std::move(user_agent)), tcp_(std::move(tcp)), h3_(std::move(h3)) {}
    vizuzaror_base::Task<std::expected<WebResponse, WebGetFailure>> request(std::string url,
                                                                            bool head) const;

    std::string user_agent_;
    std::shared_ptr<detail::WebTcpDriver> tcp_;
    std::shared_ptr<detail::WebH3Pool> h3_;
};

}  // namespace vudo_web_client
