#include "node_http_client/http_get.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <future>
#include <memory>

#include "gnutls_http/http_fetch.hpp"
#include "gnutls_http/trust_credentials.hpp"
#include "node_object_field/addon_runtime.hpp"

namespace node_http_client {

namespace {

// The user agent that address-echo services answer in plain text, as they answer curl.
constexpr const char* kUserAgent = "curl/7.88.1";

// The body as it arrives, refused past its limit; `done` gets the outcome once.
class WholeBody final : public gnutls_http::FetchReceiver {
  public:
    WholeBody(std::size_t limit, std::move_only_function<void(HttpGetOutcome)> done)
        : limit_(limit), done_(std::move(done)) {}

    void on_head(long status, const gnutls_http::HeaderList&) override {
        response_.status = status;
    }
    gnutls_http::BodyTaken on_body(std::span<const std::uint8_t> bytes) override {
        if (bytes.size() > limit_ - response_.body.size()) {
            finish(std::unexpected(fmt::format(
                "Failed writing received data to disk/application: body larger than {} bytes",
                limit_)));
            return gnutls_http::BodyTaken::stop;
        }
        response_.body.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return gnutls_http::BodyTaken::more;
    }
    void on_end(std::optional<gnutls_http::FetchFailure> failure) override {
        if (failure) return finish(std::unexpected(std::move(failure->text)));
        finish(std::move(response_));
    }

  private:
    void finish(HttpGetOutcome outcome) {
        if (!done_) return;
        auto done = std::move(done_);
        done_ = nullptr;
        done(std::move(outcome));
    }

    std::size_t limit_;
    HttpResponse response_;
    std::move_only_function<void(HttpGetOutcome)> done_;
};

std::optional<std::string> authorities_of(const HttpGetRequest& request) {
    const std::string& file =
        request.authorities_file.empty() ? extra_authorities_file() : request.authorities_file;
    if (file.empty()) return std::nullopt;
    return file;
}

gnutls_http::FetchSettings settings_of(const HttpGetRequest& request) {
    gnutls_http::FetchSettings settings;
    settings.user_agent = kUserAgent;
    settings.redirect_limit = request.redirect_limit;
    settings.connect_time_limit = request.connect_time_limit;
    settings.time_limit = request.time_limit;
    settings.authorities_file = authorities_of(request);
    return settings;
}

// One GET through the agent, waited for on the calling thread.
HttpGetOutcome perform(const gnutls_http::HttpAgent& agent, const HttpGetRequest& request) {
    std::promise<HttpGetOutcome> ended;
    auto outcome = ended.get_future();
    agent.start(request.url, settings_of(request),
                std::make_shared<WholeBody>(request.body_limit, [&ended](HttpGetOutcome got) {
                    ended.set_value(std::move(got));
                }));
    return outcome.get();
}

}  // namespace

HttpGetOutcome http_get(const HttpGetRequest& request) {
    return perform(gnutls_http::HttpAgent(node_object_field::AddonRuntime::of_addon().context()),
                   request);
}

const std::string& extra_authorities_file() {
    static const std::string file = [] {
        const char* value = std::getenv("VIRAV_EXTRA_CA_FILE");
        return std::string(value == nullptr ? "" : value);
    }();
    return file;
}

struct HttpClient::Shared {
    gnutls_http::HttpAgent agent;
};

std::expected<HttpClient, std::string> HttpClient::create(HttpGetRequest settings) {
    // The authorities are loaded now, so that a client whose TLS set-up fails is never made.
    if (auto credentials = gnutls_http::TrustCredentials::shared(authorities_of(settings));
        !credentials)
        return std::unexpected(std::move(credentials.error().text));
    auto shared = std::make_shared<Shared>(
        Shared{gnutls_http::HttpAgent(node_object_field::AddonRuntime::of_addon().context())});
    return HttpClient(std::move(settings), std::move(shared));
}

HttpClient::HttpClient(HttpGetRequest settings, std::shared_ptr<Shared> shared)
    : settings_(std::move(settings)), shared_(std::move(shared)) {}

HttpGetOutcome HttpClient::get(std::string url) const {
    HttpGetRequest request = settings_;
    request.url = std::move(url);
    return perform(shared_->agent, request);
}

bool http_get_async(HttpGetRequest request, std::move_only_function<void(HttpGetOutcome)> done) {
    return node_object_field::AddonRuntime::of_addon().spawn_blocking(
        [request = std::move(request), done = std::move(done)]() mutable {
            done(http_get(request));
        });
}

}  // namespace node_http_client
