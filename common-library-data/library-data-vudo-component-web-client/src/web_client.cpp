// The client's requests on its TCP driver or its HTTP/3 pool: the wait for the response head, and
// the whole-body GET.

#include "vudo_web_client/web_client.hpp"

#include <fmt/format.h>

#include "vizuzaror_future_running/arc_native_10_run_time.hpp"
#include "vizuzaror_future_running/runtime.hpp"
#include "vudo_web_client/web_client_ca_file.hpp"
#include "vudo_web_client/web_redaction.hpp"
#include "vudo_web_client/web_url.hpp"
#include "web_h3_pool.hpp"
#include "web_transfer.hpp"

namespace vudo_web_client {

using detail::WebTransfer;
using vizuzaror_base::CrateResult;

namespace {

// Ready once the transfer's final head is in, or the transfer has ended.
class HeadReady {
  public:
    // Shares ownership, so the transfer stays alive as long as something waits on it.
    explicit HeadReady(std::shared_ptr<WebTransfer> transfer) : transfer_(std::move(transfer)) {}
    vizuzaror_base::Poll<void> poll(vizuzaror_base::Context& cx) {
        // Declared before the lock so that the old waker is destroyed after the mutex is released;
        // its destructor may run foreign code.
        vizuzaror_base::Waker replaced;
        std::lock_guard lock(transfer_->mutex);
        // Checked under the same mutex that guards the waker: a head that arrives between the
        // check and the storing of the waker cannot be missed.
        if (transfer_->head_done || transfer_->finished) return vizuzaror_base::Poll<void>::ready();
        if (!transfer_->waker.will_wake(cx.waker()))
            replaced = std::exchange(transfer_->waker, cx.waker());
        return vizuzaror_base::kPending;
    }

  private:
    std::shared_ptr<WebTransfer> transfer_;
};

// Ends the transfer when the wait for its head is dropped.
struct AbandonOnDrop {
    std::shared_ptr<WebTransfer> transfer;
    // An empty pointer means the wait completed, and the transfer is left alone.
    ~AbandonOnDrop() {
        if (transfer) transfer->driver->abandon(transfer);
    }
};

}  // namespace

// The run time cell is read under a guard, and three layers are unwrapped: the guard itself, the
// result it holds and the run time inside. Exactly one of the TCP driver and the HTTP/3 pool is
// set afterwards, and the other methods choose their path by which one it is.
CrateResult<WebClient> WebClient::build(std::string user_agent, Version version) {
    const vizuzaror_future_running::ArcNative10RunTime cell =
        vizuzaror_future_running::ref_base_run_time_native_10();
    auto guard = cell.read();
    if (!guard) return std::unexpected(std::move(guard.error()));
    if (!**guard) return std::unexpected((**guard).error());
    if (version == Version::http3_only)
        return WebClient(std::move(user_agent), nullptr,
                         std::make_shared<detail::WebH3Pool>(
                             *(***guard), WebClientCaFile::from_program_input()));
    auto driver = detail::WebTcpDriver::make(*(***guard), WebClientCaFile::from_program_input());
    if (!driver) return std::unexpected(std::move(driver.error()));
    return WebClient(std::move(user_agent), std::move(*driver), nullptr);
}

// Both paths yield a WebTransfer that is filled from elsewhere; this coroutine sleeps until its
// head is in and then hands it to the WebResponse, which reads the body. The URL is parsed here
// only for HTTP/3, because the TCP driver takes the text as it is.
vizuzaror_base::Task<std::expected<WebResponse, WebGetFailure>> WebClient::request(
    std::string url, bool head) const {
    std::optional<WebUrl> parsed;
    H3HeaderList headers;
    if (h3_) {
        auto read = WebUrl::parse(url);
        std::string refused;
        if (!read)
            refused = "url parse error: " + read.error();
        else if (read->m_scheme != "https")
            refused = "only https goes over HTTP/3";
        if (!refused.empty())
            co_return std::unexpected(WebGetFailure{
                false, fmt::format("Http3Error {{\n    text: \"{}\",\n    url: \"{}\",\n}}",
                                   refused, WebRedaction::url(url))});
        parsed = std::move(*read);
        // The pseudo-headers come before the ordinary field, an order that HTTP/3 demands.
        headers = {H3Header::from_text(":method", head ? "HEAD" : "GET"),
                   H3Header::from_text(":scheme", "https"),
                   H3Header::from_text(":authority", parsed->m_authority),
                   H3Header::from_text(":path", parsed->path_and_query()),
                   H3Header::from_text("user-agent", user_agent_)};
    }
    // A request that a pooled HTTP/3 connection failed before sending it (the connection reached
    // its idle time-out after it was chosen) goes once more, on a new connection; one that sent
    // anything never goes again.
    for (bool again = true;; again = false) {
        std::shared_ptr<WebTransfer> transfer;
        if (h3_) {
            transfer = std::make_shared<WebTransfer>(nullptr, url);
            h3_->start(*parsed, transfer, headers);
        } else {
            auto started = tcp_->start(url, head, user_agent_);
            if (!started)
                co_return std::unexpected(WebGetFailure{false, std::move(started.error())});
            transfer = std::move(*started);
        }
        // If the caller drops this coroutine while it is suspended below, the guard's destructor
        // abandons the transfer.
        AbandonOnDrop guard{transfer};
        HeadReady arrived(transfer);
        co_await arrived;
        // Disarms the guard: from here the transfer has either failed or goes on to the response.
        guard.transfer.reset();
        {
            std::lock_guard lock(transfer->mutex);
            if (!transfer->head_done) {
                // The again flag is true only in the first round, so a second unsent failure is
                // returned to the caller.
                if (transfer->unsent && again) continue;
                // The flag tells whether a status had already been received when the transfer
                // failed.
                co_return std::unexpected(WebGetFailure{transfer->status != 0, transfer->failure});
            }
        }
        co_return WebResponse(std::move(transfer));
    }
}

vizuzaror_base::Task<std::expected<WebResponse, WebGetFailure>> WebClient::get(
    std::string url) const {
    return request(std::move(url), false);
}

vizuzaror_base::Task<std::expected<WebResponse, WebGetFailure>> WebClient::head(
    std::string url) const {
    return request(std::move(url), true);
}

// Collects the pieces in order until next_body() yields an empty optional, which marks the end.
// Any failure discards what was gathered, so a caller never gets part of a body.
vizuzaror_base::Task<std::expected<std::vector<std::uint8_t>, WebGetFailure>> WebClient::get_body(
    std::string url, std::uint64_t body_max_bytes) const {
    auto request = get(url);
    auto response = co_await std::move(request);
    if (!response) co_return std::unexpected(std::move(response.error()));
    std::vector<std::uint8_t> body;
    for (;;) {
        auto piece = co_await response->next_body();
        if (!piece) co_return std::unexpected(std::move(piece.error()));
        if (!*piece) co_return body;
        // Written as a subtraction because the sum could overflow; body.size() never exceeds the
        // limit, so the difference cannot wrap. With a limit of 100 and 70 bytes held, a piece of
        // 30 fits and one of 31 fails.
        if ((*piece)->size() > body_max_bytes - body.size())
            co_return std::unexpected(WebGetFailure{
                true, tcp_
                          ? tcp_->body_limit_failure(url, body_max_bytes)
                          : fmt::format("Http3Error {{\n    text: \"body larger than {} bytes\",\n "
                                        "   url: \"{}\",\n}}",
                                        body_max_bytes, WebRedaction::url(url))});
        body.insert(body.end(), (*piece)->begin(), (*piece)->end());
        // The bytes have been copied, so the piece's buffer goes back to the response for reuse.
        response->give_back(*std::move(*piece));
    }
}

}  // namespace vudo_web_client
