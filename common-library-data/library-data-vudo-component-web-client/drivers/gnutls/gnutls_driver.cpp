// The TCP driver of what Node loads: the GnuTLS HTTP/1.1 client (gnutls_http) on this library
// runtime's io_context, so that no OpenSSL is mapped beside the one Node exports. A fetch hands
// its head and body to its transfer and holds once the transfer's body buffer is full, until
// the reader has taken half of it.

#include <fmt/format.h>

#include "gnutls_http/http_fetch.hpp"
#include "vudo_web_client/web_redaction.hpp"
#include "web_transfer.hpp"

namespace vudo_web_client::detail {

namespace {

// Redirects followed, as many as libcurl follows for the other driver.
constexpr long kRedirectLimit = 10;

struct GnutlsTransfer : WebTransfer {
    using WebTransfer::WebTransfer;
    std::shared_ptr<gnutls_http::Fetch> fetch;
};

std::string failure_text(const std::string& text, const std::string& url) {
    return fmt::format("HttpError {{\n    text: \"{}\",\n    url: \"{}\",\n}}", text,
                       WebRedaction::url(url));
}

// The fetch's receiver: the final head, the body into the transfer's pieces, the end. A
// transfer that nobody holds any more stops the fetch.
class TransferReceiver final : public gnutls_http::FetchReceiver {
  public:
    explicit TransferReceiver(const std::shared_ptr<GnutlsTransfer>& transfer)
        : transfer_(transfer) {}

    void on_head(long status, const gnutls_http::HeaderList& fields) override {
        const auto transfer = transfer_.lock();
        if (!transfer) return;
        vizuzaror_base::Waker waker;
        {
            std::lock_guard lock(transfer->mutex);
            transfer->status = status;
            transfer->headers = fields;
            transfer->head_done = true;
            waker = std::move(transfer->waker);
        }
        waker.wake();
    }

    gnutls_http::BodyTaken on_body(std::span<const std::uint8_t> bytes) override {
        const auto transfer = transfer_.lock();
        if (!transfer) return gnutls_http::BodyTaken::stop;
        vizuzaror_base::Waker waker;
        bool full = false;
        {
            std::lock_guard lock(transfer->mutex);
            transfer->push_body_locked(bytes.data(), bytes.size());
            full = transfer->body_bytes >= WebTransfer::kBodyBufferBytes;
            transfer->paused = full;
            waker = std::move(transfer->waker);
        }
        waker.wake();
        return full ? gnutls_http::BodyTaken::hold : gnutls_http::BodyTaken::more;
    }

    void on_end(std::optional<gnutls_http::FetchFailure> failure) override {
        const auto transfer = transfer_.lock();
        if (!transfer) return;
        if (failure) return transfer->fail(failure_text(failure->text, transfer->url));
        transfer->finish();
    }

  private:
    std::weak_ptr<GnutlsTransfer> transfer_;
};

class GnutlsDriver final : public WebTcpDriver, public std::enable_shared_from_this<GnutlsDriver> {
  public:
    GnutlsDriver(vizuzaror_future_running::Runtime& runtime, std::optional<std::string> ca_file)
        : agent_(runtime.io_context()), ca_file_(std::move(ca_file)) {}

    std::expected<std::shared_ptr<WebTransfer>, std::string> start(
        const std::string& url, bool head, const std::string& user_agent) override {
        auto transfer = std::make_shared<GnutlsTransfer>(shared_from_this(), url);
        gnutls_http::FetchSettings settings;
        settings.user_agent = user_agent;
        settings.head = head;
        settings.redirect_limit = kRedirectLimit;
        settings.authorities_file = ca_file_;
        transfer->fetch =
            agent_.start(url, std::move(settings), std::make_shared<TransferReceiver>(transfer));
        return transfer;
    }

    std::string body_limit_failure(const std::string& url, std::uint64_t limit) const override {
        return failure_text(fmt::format("body larger than {} bytes", limit), url);
    }

    void resume(std::shared_ptr<WebTransfer> shared) override {
        const auto transfer = std::static_pointer_cast<GnutlsTransfer>(std::move(shared));
        {
            std::lock_guard lock(transfer->mutex);
            if (!transfer->paused) return;
            transfer->paused = false;
        }
        transfer->fetch->resume();
    }

    void abandon(std::shared_ptr<WebTransfer> shared) override {
        std::static_pointer_cast<GnutlsTransfer>(std::move(shared))->fetch->abandon();
    }

  private:
    gnutls_http::HttpAgent agent_;
    std::optional<std::string> ca_file_;
};

}  // namespace

vizuzaror_base::CrateResult<std::shared_ptr<WebTcpDriver>> WebTcpDriver::make(
    vizuzaror_future_running::Runtime& runtime, std::optional<std::string> ca_file) {
    return std::make_shared<GnutlsDriver>(runtime, std::move(ca_file));
}

}  // namespace vudo_web_client::detail
