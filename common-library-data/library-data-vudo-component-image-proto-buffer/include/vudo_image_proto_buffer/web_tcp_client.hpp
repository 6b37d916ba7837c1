#pragma once
// The process's HTTP client over libcurl: a user agent and a libcurl share handle (name cache,
// kept connections, TLS sessions) that every copy of the client uses. A GET runs on a thread of
// its own and is awaited; dropping the wait calls the transfer off within a second.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"

namespace vudo_image_proto_buffer {

struct WebShareHandle;

// A failed GET: whether a response had begun, and libcurl's error in its detailed debug form.
struct WebGetFailure {
    bool m_response_started = false;
    std::string m_debug_text;
};

class WebTcpClient {
  public:
    // A client with its own share handle; libcurl's set-up failure as the error.
    static vizuzaror_base::CrateResult<WebTcpClient> build(std::string user_agent);

    const std::string& user_agent() const { return user_agent_; }

    // The setting "--image-download-ca-file=": a PEM file of the certificate authorities that
    // https servers are checked against instead of the system's; empty (the system's) when
    // absent. Read once per process.
    static const std::string& trusted_authorities_file();

    // GET of an http or https URL (also along redirects), no headers of its own and no time
    // limit; the body whatever the status, at most `body_max_bytes` of it.
    vizuzaror_base::Task<std::expected<std::vector<std::uint8_t>, WebGetFailure>> get_body(
        std::string url, std::uint64_t body_max_bytes) const;

  private:
    WebTcpClient(std::string user_agent, std::shared_ptr<WebShareHandle> share)
        : user_agent_(std::move(user_agent)), share_(std::move(share)) {}

    std::string user_agent_;
    std::shared_ptr<WebShareHandle> share_;
};

}  // namespace vudo_image_proto_buffer
