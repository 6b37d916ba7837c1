#pragma once
// One connection of the client: a TCP socket made with close-on-exec (a child that the process
// starts holds none of ours) and, for https, a GnuTLS session over it that verifies the peer.
// Its operations are awaited one at a time; `close` (from the same strand) ends any of them.

#include <gnutls/gnutls.h>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <cstddef>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "gnutls_http/trust_credentials.hpp"

namespace gnutls_http {

class HttpConnection {
  public:
    explicit HttpConnection(boost::asio::io_context& context) : socket_(context) {}
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;
    ~HttpConnection();

    // Connects to the first endpoint that takes the connection; the last refusal's text when
    // none does.
    boost::asio::awaitable<std::expected<void, std::string>> connect(
        const boost::asio::ip::tcp::resolver::results_type& endpoints);
    // The TLS handshake over the connection: SNI for a name, the certificate checked against the
    // credentials and the host (a name against its DNS names, an address against its IP
    // addresses). The failure in curl's words.
    boost::asio::awaitable<std::expected<void, std::string>> handshake(
        const std::string& host, bool host_is_address,
        std::shared_ptr<TrustCredentials> credentials);

    // Some bytes into the buffer; 0 at the end of the stream.
    boost::asio::awaitable<std::expected<std::size_t, std::string>> read_some(
        std::span<char> buffer);
    boost::asio::awaitable<std::expected<void, std::string>> write_all(std::string_view bytes);

    void close();
    bool is_open() const { return socket_.is_open(); }
    // Whether a kept connection can take another request: open, and nothing waiting to be read
    // (neither the peer's close nor stray bytes).
    bool idle_usable();

  private:
    boost::asio::awaitable<bool> wait_for_tls();

    boost::asio::ip::tcp::socket socket_;
    gnutls_session_t session_ = nullptr;
    std::shared_ptr<TrustCredentials> credentials_;
};

}  // namespace gnutls_http
