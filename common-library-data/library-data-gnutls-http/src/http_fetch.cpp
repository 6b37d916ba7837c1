// A fetch as one coroutine on a strand of its own: for each URL of the redirect chain a kept or
// new connection (through the proxy when the environment names one), the request, the head
// (interim answers skipped), then the body to the receiver or, for a followed redirect, dropped.
// Two timers bound the connection and the whole fetch by closing what is open; a fetch stopped
// so ends with the time-out's text.

#include "gnutls_http/http_fetch.hpp"

#include <fmt/format.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/http/error.hpp>
#include <vector>

#include "connection_pool.hpp"
#include "http_connection.hpp"
#include "http_target.hpp"
#include "proxy_route.hpp"
#include "response_parser.hpp"

namespace gnutls_http {

namespace asio = boost::asio;
using boost::system::error_code;

namespace {

constexpr std::size_t kReadBytes = 64 * 1024;
// A followed redirect's body up to this length is read and dropped, so that its connection can
// be kept; a longer one, or one of no stated length, closes the connection instead.
constexpr std::uint64_t kDroppedBodyLimit = 64 * 1024;

// Other 3xx answers, such as 300 and 304, go to the receiver as final responses.
bool is_redirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// 101 counts as final: after it the connection changes protocol, and no further HTTP head would
// follow.
bool is_interim(long status) { return status >= 100 && status < 200 && status != 101; }

// The end of one request: a failure, the next URL of a followed redirect, a kept connection that
// failed before any answer (the request goes again on a new one), or a whole response.
struct Step {
    // With all three members left unset, a Step stands for a whole response or for a fetch that
    // was abandoned, which the caller tells apart by abandoned_.
    std::optional<FetchFailure> failure;
    std::optional<std::string> redirect;
    bool again_on_new_connection = false;

    static Step failed(FetchFailure failure) {
        Step step;
        step.failure = std::move(failure);
        return step;
    }
    static Step to(std::string next) {
        Step step;
        step.redirect = std::move(next);
        return step;
    }
    static Step again() {
        Step step;
        step.again_on_new_connection = true;
        return step;
    }
};

// State of one fetch. Its flags change on the strand alone, so they need no lock; resume and
// abandon only post to the strand and can therefore be called from other threads or from within a
// receiver's call.
class FetchRun final : public Fetch, public std::enable_shared_from_this<FetchRun> {
  public:
    FetchRun(std::shared_ptr<ConnectionPool> pool, std::string url, FetchSettings settings,
             std::shared_ptr<FetchReceiver> receiver)
        : pool_(std::move(pool)),
          strand_(asio::make_strand(pool_->context())),
          url_(std::move(url)),
          settings_(std::move(settings)),
          receiver_(std::move(receiver)),
          fetch_timer_(strand_),
          connect_timer_(strand_),
          wake_(strand_),
          resolver_(strand_) {}

    // Can't be done in the constructor, because shared_from_this needs a shared_ptr that already
    // owns the object.
    void begin() { asio::co_spawn(strand_, run(shared_from_this()), asio::detached); }

    void resume() override {
        // Posting matters when a receiver calls this from within on_body: held_ is set only after
        // on_body has returned hold, so clearing it on the spot would be overwritten and the fetch
        // would wait for good. If no wait is pending, the cancel does nothing and the cleared flag
        // alone lets the body go on.
        asio::post(strand_, [self = shared_from_this()] {
            self->held_ = false;
            self->wake_.cancel();
        });
    }

    void abandon() override {
        asio::post(strand_, [self = shared_from_this()] {
            // Set before the stop, so that the coroutine finds the reason when its broken wait
            // returns; run then leaves out on_end.
            self->abandoned_ = true;
            self->stop();
        });
    }

  private:
    static asio::awaitable<void> run(std::shared_ptr<FetchRun> self);
    asio::awaitable<std::optional<FetchFailure>> follow();
    asio::awaitable<Step> exchange(const HttpTarget& target, bool new_connection);
    // A new connection to the target (or its proxy, tunnelled for https), under the
    // connection's time limit.
    asio::awaitable<std::expected<std::shared_ptr<HttpConnection>, std::string>> open(
        const HttpTarget& target, const std::optional<ProxyRoute>& proxy);
    asio::awaitable<std::expected<std::shared_ptr<HttpConnection>, std::string>> connect(
        const HttpTarget& target, const std::optional<ProxyRoute>& proxy);
    asio::awaitable<std::expected<void, std::string>> tunnel(HttpConnection& connection,
                                                             const HttpTarget& target,
                                                             const ProxyRoute& proxy);
    // Reads until the parser has a final head (interim answers are dropped); `answered` says
    // whether any byte came.
    asio::awaitable<std::expected<void, std::string>> read_head(
        HttpConnection& connection, std::unique_ptr<ResponseParser>& parser, bool& answered);
    // Reads the rest of the body through the parser's sink, holding while the receiver holds.
    asio::awaitable<std::expected<void, std::string>> read_body(HttpConnection& connection,
                                                                ResponseParser& parser);

    // Closes whatever the fetch waits on.
    void stop();
    bool stopped() const { return abandoned_ || fetch_timed_out_ || connect_timed_out_; }
    // The failure with its text, or the time-out's when a timer stopped the fetch.
    FetchFailure failure(std::string text, bool response_started = false) const;
    // Starts a timer that raises `timed_out` and stops the fetch, unless `running` has turned
    // false by then.
    void arm(asio::steady_timer& timer, std::chrono::milliseconds limit, bool FetchRun::*timed_out,
             bool FetchRun::*running);

    std::shared_ptr<ConnectionPool> pool_;
    asio::strand<asio::io_context::executor_type> strand_;
    std::string url_;
    FetchSettings settings_;
    std::shared_ptr<FetchReceiver> receiver_;
    asio::steady_timer fetch_timer_;
    asio::steady_timer connect_timer_;
    asio::steady_timer wake_;
    asio::ip::tcp::resolver resolver_;
    // What stop() closes. It is set before a new connection starts to connect and cleared once a
    // response is finished with, so that a later stop can't hit a connection that the pool has
    // handed to another fetch.
    std::shared_ptr<HttpConnection> connection_;
    // Bytes read past what the parser has taken.
    std::string pending_;
    bool running_ = true;
    bool connecting_ = false;
    bool abandoned_ = false;
    bool fetch_timed_out_ = false;
    bool connect_timed_out_ = false;
    bool held_ = false;
};

// Static, with the object as a parameter: the coroutine's frame keeps that reference across its
// suspensions, so the fetch lives to its end even when the caller drops its handle. A member
// coroutine would hold a bare `this`.
asio::awaitable<void> FetchRun::run(std::shared_ptr<FetchRun> self) {
    if (self->settings_.time_limit.count() > 0)
        self->arm(self->fetch_timer_, self->settings_.time_limit, &FetchRun::fetch_timed_out_,
                  &FetchRun::running_);
    std::optional<FetchFailure> failure = co_await self->follow();
    // Cleared before the timers are cancelled, because a handler that is already queued can't be
    // cancelled any more; it finds the flag false and does nothing.
    self->running_ = false;
    self->fetch_timer_.cancel();
    self->connect_timer_.cancel();
    if (!self->abandoned_) self->receiver_->on_end(std::move(failure));
    // Released here and not with the object, so that a receiver which itself holds the Fetch
    // doesn't keep both alive in a cycle.
    self->receiver_.reset();
}

void FetchRun::arm(asio::steady_timer& timer, std::chrono::milliseconds limit,
                   bool FetchRun::*timed_out, bool FetchRun::*running) {
    timer.expires_after(limit);
    // A weak reference, so that a pending timer doesn't prolong the fetch's life.
    timer.async_wait([weak = weak_from_this(), timed_out, running](error_code error) {
        const auto self = weak.lock();
        if (!self || error || !((*self).*running)) return;
        (*self).*timed_out = true;
        self->stop();
    });
}

// Breaks each kind of wait the coroutine can be in: socket, name lookup or hold. It sets no flag
// itself; callers raise theirs first, since the coroutine reads them through stopped() to learn
// that the error came from our side.
void FetchRun::stop() {
    if (connection_) connection_->close();
    resolver_.cancel();
    wake_.cancel();
}

// Closing the socket makes the pending operation fail with a text of its own, which would hide the
// cause, so a time-out's text replaces it. When both limits have passed, the whole fetch's is
// named.
FetchFailure FetchRun::failure(std::string text, bool response_started) const {
    if (fetch_timed_out_)
        text = fmt::format("Timeout was reached: the fetch took longer than {} ms",
                           settings_.time_limit.count());
    else if (connect_timed_out_)
        text = fmt::format("Timeout was reached: no connection within {} ms",
                           settings_.connect_time_limit.count());
    return FetchFailure{response_started, std::move(text)};
}

asio::awaitable<std::optional<FetchFailure>> FetchRun::follow() {
    std::string url = url_;
    // `followed` counts the redirects already taken. With a limit of 2 it is 0 and 1 at the first
    // two, which are followed; at the third, 2 >= 2 fails the fetch.
    for (long followed = 0;; ++followed) {
        auto target = HttpTarget::parse(url);
        if (!target) co_return failure(target.error());
        Step step = co_await exchange(*target, false);
        // One repeat is enough: the second exchange passes over the pool, and only a connection
        // from the pool can ask for a repeat.
        if (step.again_on_new_connection) step = co_await exchange(*target, true);
        if (step.failure || abandoned_) co_return std::move(step.failure);
        if (!step.redirect) co_return std::nullopt;
        if (followed >= settings_.redirect_limit)
            co_return failure(
                fmt::format("Number of redirects hit maximum amount: Maximum ({}) "
                            "redirects followed",
                            settings_.redirect_limit));
        url = std::move(*step.redirect);
    }
}

asio::awaitable<Step> FetchRun::exchange(const HttpTarget& target, bool new_connection) {
    // Two layers: the outer one holds an error when no route could be worked out, the inner one is
    // empty when the target is reached directly.
    const auto proxy = ProxyRoute::for_target(target);
    if (!proxy) co_return Step::failed(failure(proxy.error()));
    // http through a proxy sends the whole URL to the proxy; https tunnels through it.
    const bool whole_to_proxy = *proxy && !target.is_https();
    // The proxy is part of the key, so a direct connection and one through a proxy are never taken
    // for each other.
    const std::string route =
        *proxy ? target.origin() + " via " + (*proxy)->name() : target.origin();
    std::shared_ptr<HttpConnection> connection = new_connection ? nullptr : pool_->take(route);
    const bool kept = connection != nullptr;
    if (!connection) {
        auto opened = co_await open(target, *proxy);
        if (!opened) co_return Step::failed(failure(opened.error()));
        connection = std::move(*opened);
    }
    // A connection from the pool hasn't passed through connect(), so it is registered for stop()
    // here.
    connection_ = connection;
    // Bytes left from an earlier connection, such as the start of a redirect's body that was not
    // read, would otherwise be parsed as this answer's head.
    pending_.clear();
    std::string request =
        fmt::format("{} {} HTTP/1.1\r\nHost: {}\r\nUser-Agent: {}\r\nAccept: */*\r\n",
                    settings_.head ? "HEAD" : "GET", whole_to_proxy ? target.text : target.path,
                    target.authority, settings_.user_agent);
    // For https the proxy's authorization goes into the CONNECT request instead, so the target
    // never receives it.
    if (whole_to_proxy && !(*proxy)->authorization.empty())
        request += "Proxy-Authorization: " + (*proxy)->authorization + "\r\n";
    request += "\r\n";
    if (auto written = co_await connection->write_all(request); !written) {
        // The peer may close a kept connection just after the pool has checked it, which says
        // nothing about the server's health. A failure that our own stop caused must not lead to a
        // new attempt.
        if (kept && !stopped()) co_return Step::again();
        co_return Step::failed(failure("Failed sending data to the peer: " + written.error()));
    }
    // An answer to HEAD may state a length though no body follows; without being told, the parser
    // would wait for it.
    auto parser = std::make_unique<ResponseParser>(settings_.head);
    bool answered = false;
    if (auto head = co_await read_head(*connection, parser, answered); !head) {
        // Once a byte of an answer has come, the server has taken up the request, so the failure
        // is reported and the request isn't repeated.
        if (kept && !answered && !stopped()) co_return Step::again();
        co_return Step::failed(failure(head.error()));
    }
    const long status = parser->status();
    const std::string_view location = parser->field("Location");
    // With a limit of 0, or without a Location, a redirect goes on below as the final response.
    if (settings_.redirect_limit > 0 && is_redirect(status) && !location.empty()) {
        auto next = target.resolve(location);
        if (!next) co_return Step::failed(failure(next.error()));
        const auto length = parser->content_length();
        // A stated length of 65536 is still read, 65537 is not. The first test covers an answer
        // that is already whole after its head.
        if (parser->is_done() || (length && *length <= kDroppedBodyLimit)) {
            if (auto body = co_await read_body(*connection, *parser); !body)
                co_return Step::failed(failure(body.error()));
            // Bytes beyond the response's end belong to no request, and the next user of the
            // connection would take them for its answer.
            if (parser->keep_alive() && pending_.empty()) pool_->give_back(route, connection);
        }
        connection_.reset();
        co_return Step::to(std::move(*next));
    }
    // The fetch may have been abandoned while the head was being read, and the receiver must then
    // hear nothing more.
    if (abandoned_) co_return Step{};
    receiver_->on_head(status, parser->fields());
    // A bare `this` is enough: the parser is a local of this coroutine, and run holds the object
    // until the coroutine has ended.
    parser->body_to([this](std::string_view bytes) {
        // Further pieces may still come out of bytes already read after the receiver has said
        // stop; they are dropped here.
        if (abandoned_) return;
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        switch (receiver_->on_body(std::span<const std::uint8_t>(data, bytes.size()))) {
            case BodyTaken::more:
                break;
            case BodyTaken::hold:
                // Only marks the hold. This callback is no coroutine and can't wait, so read_body
                // does so before its next read.
                held_ = true;
                break;
            case BodyTaken::stop:
                // Set directly and not through abandon(), because this already runs on the strand
                // and the very next piece must find it.
                abandoned_ = true;
                stop();
                break;
        }
    });
    if (auto body = co_await read_body(*connection, *parser); !body)
        co_return Step::failed(failure(body.error(), true));
    // A receiver that answers stop to the last piece leaves a whole body but a closed socket, so
    // being open is checked as well.
    if (parser->keep_alive() && pending_.empty() && connection->is_open())
        pool_->give_back(route, connection);
    connection_.reset();
    co_return Step{};
}

asio::awaitable<std::expected<std::shared_ptr<HttpConnection>, std::string>> FetchRun::open(
    const HttpTarget& target, const std::optional<ProxyRoute>& proxy) {
    // Guards the connection timer as running_ guards the other one, and is cleared before the
    // cancel for the same reason. The limit starts anew for each new connection: with 5000 ms, a
    // chain that opens three may spend up to 15 seconds on connecting.
    connecting_ = true;
    if (settings_.connect_time_limit.count() > 0)
        arm(connect_timer_, settings_.connect_time_limit, &FetchRun::connect_timed_out_,
            &FetchRun::connecting_);
    auto opened = co_await connect(target, proxy);
    connecting_ = false;
    connect_timer_.cancel();
    co_return opened;
}

asio::awaitable<std::expected<std::shared_ptr<HttpConnection>, std::string>> FetchRun::connect(
    const HttpTarget& target, const std::optional<ProxyRoute>& proxy) {
    // Through a proxy only the proxy's name is looked up; the target's travels in the request for
    // the proxy to resolve.
    const std::string& host = proxy ? proxy->host : target.host;
    const std::uint16_t port = proxy ? proxy->port : target.port;
    error_code error;
    const auto endpoints = co_await resolver_.async_resolve(
        host, std::to_string(port), asio::ip::tcp::resolver::numeric_service,
        asio::redirect_error(asio::use_awaitable, error));
    if (error)
        co_return std::unexpected(fmt::format("Couldn't resolve {} name: {}: {}",
                                              proxy ? "proxy" : "host", host, error.message()));
    auto connection = std::make_shared<HttpConnection>(pool_->context());
    // From here on stop() can reach the connection. The check that follows catches a stop that
    // came too late to fail the lookup and found no connection to close; connect() opens sockets
    // of its own and wouldn't notice it.
    connection_ = connection;
    if (stopped()) co_return std::unexpected(std::string("Operation was aborted"));
    if (auto connected = co_await connection->connect(endpoints); !connected)
        co_return std::unexpected(
            fmt::format("Couldn't connect to server: Failed to connect to {} port {}: {}", host,
                        port, connected.error()));
    // The tunnel is asked for before the handshake, so that TLS runs with the target through the
    // proxy and it is the target's certificate that is checked.
    if (proxy && target.is_https())
        if (auto tunnelled = co_await tunnel(*connection, target, *proxy); !tunnelled)
            co_return std::unexpected(std::move(tunnelled.error()));
    if (target.is_https()) {
        auto credentials = TrustCredentials::shared(settings_.authorities_file);
        if (!credentials)
            co_return std::unexpected("Problem with the SSL CA cert: " + credentials.error().text);
        if (auto shaken = co_await connection->handshake(target.host, target.host_is_address,
                                                         std::move(*credentials));
            !shaken)
            co_return std::unexpected(std::move(shaken.error()));
    }
    co_return connection;
}

asio::awaitable<std::expected<void, std::string>> FetchRun::tunnel(HttpConnection& connection,
                                                                   const HttpTarget& target,
                                                                   const ProxyRoute& proxy) {
    // An IPv6 address goes in brackets, so that its own colons aren't mixed up with the port's:
    // host "a::b" and port 443 give "[a::b]:443".
    const std::string authority =
        target.host_is_address && target.host.find(':') != std::string::npos
            ? fmt::format("[{}]:{}", target.host, target.port)
            : fmt::format("{}:{}", target.host, target.port);
    std::string request = fmt::format("CONNECT {0} HTTP/1.1\r\nHost: {0}\r\nUser-Agent: {1}\r\n",
                                      authority, settings_.user_agent);
    if (!proxy.authorization.empty())
        request += "Proxy-Authorization: " + proxy.authorization + "\r\n";
    request += "\r\n";
    if (auto written = co_await connection.write_all(request); !written)
        co_return std::unexpected("Failed sending data to the peer: " + written.error());
    // The answer to CONNECT has no body, whatever its fields say.
    auto parser = std::make_unique<ResponseParser>(true);
    bool answered = false;
    if (auto head = co_await read_head(connection, parser, answered); !head)
        co_return std::unexpected(std::move(head.error()));
    if (parser->status() < 200 || parser->status() > 299)
        co_return std::unexpected(
            fmt::format("Failure when receiving data from the peer: CONNECT "
                        "tunnel failed, response {} from proxy {}",
                        parser->status(), proxy.name()));
    // GnuTLS reads from the socket itself and would never see bytes buffered here. In TLS the
    // client speaks first, so the target has sent nothing yet.
    pending_.clear();
    co_return std::expected<void, std::string>();
}

asio::awaitable<std::expected<void, std::string>> FetchRun::read_head(
    HttpConnection& connection, std::unique_ptr<ResponseParser>& parser, bool& answered) {
    std::vector<char> buffer(kReadBytes);
    for (;;) {
        // Pending bytes are parsed before the socket is read: when an interim head and the final
        // one arrive in a single read, waiting for more could last until the peer gives up.
        if (!pending_.empty()) {
            error_code error;
            const std::size_t used = parser->put(asio::buffer(pending_), error);
            // Only what the parser took is removed. The rest is the next head or the body's start,
            // which read_body picks up.
            pending_.erase(0, used);
            // need_more tells only that the head isn't whole yet; the next read continues it.
            if (error && error != boost::beast::http::error::need_more)
                co_return std::unexpected("Weird server reply: " + error.message());
            if (parser->is_header_done()) {
                if (!is_interim(parser->status())) co_return std::expected<void, std::string>();
                // A parser serves a single message, so the head after an interim answer needs a
                // new one.
                parser = std::make_unique<ResponseParser>(settings_.head);
                continue;
            }
        }
        auto got = co_await connection.read_some(buffer);
        if (!got)
            co_return std::unexpected("Failure when receiving data from the peer: " + got.error());
        if (*got == 0)
            co_return std::unexpected(
                answered ? std::string("Failure when receiving data from the peer: the connection "
                                       "ended within the response head")
                         : std::string("Empty reply from server"));
        answered = true;
        pending_.append(buffer.data(), *got);
    }
}

asio::awaitable<std::expected<void, std::string>> FetchRun::read_body(HttpConnection& connection,
                                                                      ResponseParser& parser) {
    std::vector<char> buffer(kReadBytes);
    parser.eager(true);
    for (;;) {
        // The read that finished the head may have brought some or all of the body, so this comes
        // before any read; a response that is already whole causes none.
        if (!pending_.empty() && !parser.is_done()) {
            error_code error;
            const std::size_t used = parser.put(asio::buffer(pending_), error);
            pending_.erase(0, used);
            if (error && error != boost::beast::http::error::need_more)
                co_return std::unexpected("Failure when receiving data from the peer: " +
                                          error.message());
        }
        if (parser.is_done()) co_return std::expected<void, std::string>();
        while (held_ && !stopped()) {
            // A timer that never expires serves as an event: only a cancel ends the wait. Both
            // resume and stop cancel it, hence the loop asks the flags again. Nothing is read
            // meanwhile, so TCP's flow control slows the sender down.
            wake_.expires_at(asio::steady_timer::time_point::max());
            error_code ignored;
            co_await wake_.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
        }
        if (stopped()) co_return std::unexpected(std::string("Operation was aborted"));
        auto got = co_await connection.read_some(buffer);
        if (!got)
            co_return std::unexpected("Failure when receiving data from the peer: " + got.error());
        if (*got == 0) {
            // Whether the stream's end is a good end depends on the framing: a body with neither a
            // length nor chunks ends just so, while one that promised 100 bytes and brought 60
            // fails.
            error_code error;
            parser.put_eof(error);
            if (error)
                co_return std::unexpected(
                    "Transferred a partial file: the connection ended within the body (" +
                    error.message() + ")");
            co_return std::expected<void, std::string>();
        }
        pending_.append(buffer.data(), *got);
    }
}

}  // namespace

HttpAgent::HttpAgent(asio::io_context& context)
    : pool_(std::make_shared<ConnectionPool>(context)) {}

std::shared_ptr<Fetch> HttpAgent::start(std::string url, FetchSettings settings,
                                        std::shared_ptr<FetchReceiver> receiver) const {
    // The run holds the pool itself, so the agent may be destroyed while its fetches go on.
    auto fetch =
        std::make_shared<FetchRun>(pool_, std::move(url), std::move(settings), std::move(receiver));
    fetch->begin();
    return fetch;
}

}  // namespace gnutls_http
