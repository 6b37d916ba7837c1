#pragma once
// A response of the web client, over TCP or HTTP/3, from its head on: status, header fields (the
// final response's, after redirects) and the body piece by piece. Dropping it ends its transfer
// where it stands: a body nobody reads is not fetched (over TCP the connection is closed, not
// drained, unless another transfer shares it over HTTP/2; over HTTP/3 the stream is cancelled).

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vizuzaror_base/async/poll.hpp"
#include "vizuzaror_base/async/waker.hpp"

namespace vudo_web_client {

namespace detail {
struct WebTransfer;
}  // namespace detail

// Header fields as received: name and value, in order.
using WebHeaderList = std::vector<std::pair<std::string, std::string>>;

// A failed transfer: whether its response had begun, and the driver's error in its multi-line
// debug form.
struct WebGetFailure {
    bool m_response_started = false;
    std::string m_debug_text;
};

class WebResponse {
  public:
    explicit WebResponse(std::shared_ptr<detail::WebTransfer> transfer);
    WebResponse(WebResponse&&) noexcept = default;
    WebResponse& operator=(WebResponse&&) noexcept = default;
    ~WebResponse();

    long status() const { return status_; }
    const WebHeaderList& headers() const { return headers_; }
    // The first value of the field, its name compared without letter case.
    std::optional<std::string> header_first(std::string_view name) const;
    // The header map's debug form, one field per line when pretty; the values of Authorization,
    // Cookie and Set-Cookie show as "<redacted>".
    std::string header_map_debug(bool pretty) const;

    // The next body piece (never empty), nothing once the body is complete, or the failure.
    class NextBody {
      public:
        explicit NextBody(std::shared_ptr<detail::WebTransfer> transfer)
            : transfer_(std::move(transfer)) {}
        vizuzaror_base::Poll<std::expected<std::optional<std::vector<std::uint8_t>>, WebGetFailure>>
        poll(vizuzaror_base::Context& cx);

      private:
        std::shared_ptr<detail::WebTransfer> transfer_;
    };
    NextBody next_body() { return NextBody(transfer_); }
    // A piece of this body that its reader is done with, for the transfer to fill again (a
    // reader that keeps its pieces costs the transfer new ones).
    void give_back(std::vector<std::uint8_t> piece);
    // Body bytes handed out so far.
    std::uint64_t body_taken() const;

  private:
    std::shared_ptr<detail::WebTransfer> transfer_;
    long status_ = 0;
    WebHeaderList headers_;
};

}  // namespace vudo_web_client
