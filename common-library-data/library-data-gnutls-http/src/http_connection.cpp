/*
 * Moves bytes over a TCP socket, either plainly through Asio or through a non-blocking GnuTLS
 * session bound to the same descriptor. A connection is connected first and, for https, then put
 * through the handshake; from there on the presence of a session decides which path reads and
 * writes take. When a GnuTLS call can't go on, the coroutine waits on the socket for the direction
 * that GnuTLS names and repeats the call. Closing the socket ends such a wait with a failure.
 */
#include "http_connection.hpp"

#include <fmt/format.h>
#include <poll.h>
#include <sys/socket.h>

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

namespace gnutls_http {

namespace asio = boost::asio;
using boost::system::error_code;

namespace {

constexpr std::string_view kAlpn = "http/1.1";

// Both codes ask for the same call to be repeated; the session itself is still good.
bool again(int code) { return code == GNUTLS_E_AGAIN || code == GNUTLS_E_INTERRUPTED; }

}  // namespace

HttpConnection::~HttpConnection() {
    // The body runs before the members are destroyed, so the session goes before the credentials
    // it points to.
    if (session_) gnutls_deinit(session_);
}

asio::awaitable<std::expected<void, std::string>> HttpConnection::connect(
    const asio::ip::tcp::resolver::results_type& endpoints) {
    // Stays the answer when the list of endpoints is empty.
    error_code error = asio::error::host_not_found;
    for (const auto& entry : endpoints) {
        const asio::ip::tcp::endpoint endpoint = entry.endpoint();
        error_code ignored;
        // The socket of the last failed attempt must go first, since assign refuses a socket that
        // is already open.
        socket_.close(ignored);
        // Made by hand so that close-on-exec is set in the same call; setting it afterwards would
        // leave a moment in which a fork and exec could inherit the descriptor.
        const int descriptor =
            ::socket(endpoint.protocol().family(), SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
        if (descriptor < 0) {
            error = error_code(errno, boost::system::system_category());
            continue;
        }
        socket_.assign(endpoint.protocol(), descriptor, error);
        if (error) continue;
        co_await socket_.async_connect(endpoint, asio::redirect_error(asio::use_awaitable, error));
        if (!error) {
            socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
            co_return std::expected<void, std::string>();
        }
        // A close during the attempt shows up as this error. Going on would open a fresh socket to
        // the next endpoint and undo the stop.
        if (error == asio::error::operation_aborted) break;
    }
    co_return std::unexpected(error.message());
}

asio::awaitable<bool> HttpConnection::wait_for_tls() {
    if (!socket_.is_open()) co_return false;
    error_code error;
    // GnuTLS gives 1 when the interrupted call was writing. The handshake goes both ways, so the
    // direction is asked for each time and not assumed from the caller.
    co_await socket_.async_wait(gnutls_record_get_direction(session_) == 1
                                    ? asio::ip::tcp::socket::wait_write
                                    : asio::ip::tcp::socket::wait_read,
                                asio::redirect_error(asio::use_awaitable, error));
    co_return !error && socket_.is_open();
}

asio::awaitable<std::expected<void, std::string>> HttpConnection::handshake(
    const std::string& host, bool host_is_address, std::shared_ptr<TrustCredentials> credentials) {
    auto fail = [](std::string_view what, int code) {
        return std::unexpected(
            fmt::format("SSL connect error: {}: {}", what, gnutls_strerror(code)));
    };
    // Held here because GnuTLS keeps a pointer to the credentials and not a copy; they must
    // outlive the session.
    credentials_ = std::move(credentials);
    if (const int rv = gnutls_init(&session_, GNUTLS_CLIENT | GNUTLS_NONBLOCK | GNUTLS_NO_SIGNAL))
        co_return fail("gnutls_init", rv);
    if (const int rv = gnutls_set_default_priority(session_)) co_return fail("priority", rv);
    if (const int rv =
            gnutls_credentials_set(session_, GNUTLS_CRD_CERTIFICATE, credentials_->credentials))
        co_return fail("credentials", rv);
    // SNI carries DNS names only, so a host given as an address sends none.
    if (!host_is_address)
        if (const int rv =
                gnutls_server_name_set(session_, GNUTLS_NAME_DNS, host.data(), host.size()))
            co_return fail("server name", rv);
    const gnutls_datum_t alpn{reinterpret_cast<unsigned char*>(const_cast<char*>(kAlpn.data())),
                              static_cast<unsigned>(kAlpn.size())};
    if (const int rv = gnutls_alpn_set_protocols(session_, &alpn, 1, 0)) co_return fail("ALPN", rv);
    // Has the handshake itself check the chain and the host, so that a bad certificate ends it
    // with an error before any request is sent.
    gnutls_session_set_verify_cert(session_, host.c_str(), 0);
    // Zero turns off GnuTLS's own limit, which leaves the time bound to whoever closes the socket.
    gnutls_handshake_set_timeout(session_, 0);
    error_code error;
    socket_.non_blocking(true, error);
    if (error) co_return std::unexpected("SSL connect error: " + error.message());
    gnutls_transport_set_int(session_, socket_.native_handle());
    for (;;) {
        const int rv = gnutls_handshake(session_);
        if (rv == GNUTLS_E_SUCCESS) co_return std::expected<void, std::string>();
        if (again(rv) || !gnutls_error_is_fatal(rv)) {
            if (!co_await wait_for_tls())
                co_return std::unexpected(std::string("SSL connect error: closed"));
            continue;
        }
        if (rv == GNUTLS_E_CERTIFICATE_VERIFICATION_ERROR)
            co_return std::unexpected(
                "SSL certificate problem: " +
                certificate_status_text(gnutls_session_get_verify_cert_status(session_)));
        co_return fail("handshake", rv);
    }
}

asio::awaitable<std::expected<std::size_t, std::string>> HttpConnection::read_some(
    std::span<char> buffer) {
    if (!session_) {
        error_code error;
        const std::size_t got =
            co_await socket_.async_read_some(asio::buffer(buffer.data(), buffer.size()),
                                             asio::redirect_error(asio::use_awaitable, error));
        if (error == asio::error::eof) co_return 0;
        if (error) co_return std::unexpected(error.message());
        co_return got;
    }
    for (;;) {
        if (!socket_.is_open()) co_return std::unexpected(std::string("connection closed"));
        const ssize_t got = gnutls_record_recv(session_, buffer.data(), buffer.size());
        if (got >= 0) co_return static_cast<std::size_t>(got);
        // A peer that closes without TLS's close notice ends the stream too; the response's
        // framing tells whether it was whole.
        if (got == GNUTLS_E_PREMATURE_TERMINATION) co_return 0;
        if (!again(static_cast<int>(got)) && gnutls_error_is_fatal(static_cast<int>(got)))
            co_return std::unexpected(std::string(gnutls_strerror(static_cast<int>(got))));
        if (!co_await wait_for_tls()) co_return std::unexpected(std::string("connection closed"));
    }
}

asio::awaitable<std::expected<void, std::string>> HttpConnection::write_all(
    std::string_view bytes) {
    if (!session_) {
        error_code error;
        co_await asio::async_write(socket_, asio::buffer(bytes.data(), bytes.size()),
                                   asio::redirect_error(asio::use_awaitable, error));
        if (error) co_return std::unexpected(error.message());
        co_return std::expected<void, std::string>();
    }
    while (!bytes.empty()) {
        if (!socket_.is_open()) co_return std::unexpected(std::string("connection closed"));
        // After GNUTLS_E_AGAIN the same bytes are offered again, as GnuTLS asks.
        const ssize_t sent = gnutls_record_send(session_, bytes.data(), bytes.size());
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (!again(static_cast<int>(sent)))
            co_return std::unexpected(std::string(gnutls_strerror(static_cast<int>(sent))));
        if (!co_await wait_for_tls()) co_return std::unexpected(std::string("connection closed"));
    }
    co_return std::expected<void, std::string>();
}

void HttpConnection::close() {
    error_code ignored;
    socket_.close(ignored);
}

bool HttpConnection::idle_usable() {
    if (!socket_.is_open()) return false;
    // Bytes that GnuTLS has already taken from the socket are invisible to the poll below, so they
    // are asked for separately.
    if (session_ && gnutls_record_check_pending(session_) > 0) return false;
    pollfd watched{socket_.native_handle(), POLLIN, 0};
    // With a zero time-out poll returns at once. A peer's close counts as readable and gives 1,
    // and a failed poll gives -1, so both make the connection unusable.
    return ::poll(&watched, 1, 0) == 0;
}

}  // namespace gnutls_http
