/*
 * Carries a server connection from its first bytes to an open WebSocket, as a coroutine that hops
 * onto the stream's strand for each network step. The request parsed by the first step stays in
 * the shared stream state, where the origin check, the closure and Beast's accept read it in turn,
 * so the steps can't be reordered. An error in reading or accepting, or a refused origin, ends the
 * coroutine early with its own error text.
 */
#include "web_socket_upgrade_accept.hpp"

#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <optional>
#include <utility>

#include "vudo_web_socket/component_web_socket_both/web_socket_trait/web_socket_hub_settings.hpp"

namespace vudo_web_socket {

namespace http = boost::beast::http;
using boost::system::error_code;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;

namespace {

struct Transferred {
    Transferred(error_code e, std::size_t n) : error(e), bytes(n) {}
    error_code error;
    std::size_t bytes;
};

}  // namespace

Task<CrateResult<void>> accept_upgrade(std::shared_ptr<WebSocketStream::Impl> impl,
                                       ServerWebClosureOnce closure,
                                       std::vector<std::string> allowed_origins) {
    const Transferred read =
        co_await on_stream_strand<Transferred>(impl, [](auto& s, auto handler) {
            http::async_read(s.ws.next_layer(), s.http_buffer, s.request, std::move(handler));
        });
    if (read.error)
        co_return std::unexpected(
            VIZ_ERR("upgrade request read error: " + system_error_text(read.error)));
    std::optional<std::string> origin;
    if (const auto found = impl->request.find(http::field::origin); found != impl->request.end())
        origin = std::string(found->value());
    if (!web_socket_origin_allowed(origin, allowed_origins)) {
        // The result of this write is dropped: the caller gets the origin error whether or not the
        // 403 reached the peer.
        const Transferred refused =
            co_await on_stream_strand<Transferred>(impl, [](auto& s, auto handler) {
                // Beast's async_write keeps only a reference to the message, so the completion
                // handler holds this pointer until the write ends.
                auto response = std::make_shared<http::response<http::string_body>>(
                    http::status::forbidden, s.request.version());
                response->set(http::field::content_type, "text/plain");
                response->body() = "origin not allowed\n";
                response->keep_alive(false);
                // Sets the length header from the body, so it must come after the body is filled
                // in.
                response->prepare_payload();
                http::async_write(s.ws.next_layer(), *response,
                                  [response, handler = std::move(handler)](
                                      error_code e, std::size_t n) mutable { handler(e, n); });
            });
        (void)refused;
        co_return std::unexpected(VIZ_ERR("origin not allowed: " + *origin));
    }
    // Runs before the accept, so the closure has seen the target even when the accept then fails.
    // The view points into the stored request and holds only while that stays unchanged.
    closure(std::string_view(impl->request.target().data(), impl->request.target().size()));
    const error_code accepted = co_await on_stream_strand<error_code>(impl, [](auto& s,
                                                                               auto handler) {
        s.ws.read_message_max(kWebSocketMessageMax);
        s.ws.binary(true);
        s.ws.async_accept(s.request, [&s, handler = std::move(handler)](error_code e) mutable {
            if (!e) {
                // Frames a peer sent without waiting for the answer came in with the request.
                s.ws.next_layer().read_through_inbox(kWebSocketMessageMax, s.http_buffer.data());
                s.http_buffer.consume(s.http_buffer.size());
            }
            handler(e);
        });
    });
    if (accepted)
        co_return std::unexpected(VIZ_ERR("accept error: " + system_error_text(accepted)));
    co_return CrateResult<void>{};
}

}  // namespace vudo_web_socket
