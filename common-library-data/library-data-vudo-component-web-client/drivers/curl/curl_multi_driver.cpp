/*
 * Runs HTTP transfers on one libcurl multi handle, with Asio doing the waiting. start sets up an
 * easy handle and posts it to the strand; curl then asks for sockets and timeouts through
 * on_socket and on_timer, whose waits lead to act, which runs curl and collects finished
 * transfers. While curl runs, it calls on_header and on_body, which fill the transfer and wake its
 * reader. sockets_ and running_ need no lock because they are used only on the strand and in the
 * destructor.
 */
#include "curl_multi_driver.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/post.hpp>
#include <cstring>

#include "socket_close_on_exec.hpp"
#include "vizuzaror_base/values/ascii_case.hpp"
#include "vudo_web_client/web_redaction.hpp"

namespace vudo_web_client::detail {

namespace {

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           vizuzaror_base::ascii_lower_equal(text.substr(0, prefix.size()), prefix);
}

// The system's hashed certificate directory, kept beside an extra CA file.
constexpr const char* kSystemCertificates = "/etc/ssl/certs";
// libcurl's receive buffer: a fast body is read from the socket in steps of a quarter piece
// rather than 16 KiB, each step taking the transfer's lock and waking its reader.
constexpr long kReceiveBufferBytes = 256 * 1024;

}  // namespace

vizuzaror_base::CrateResult<std::shared_ptr<WebTcpDriver>> WebTcpDriver::make(
    vizuzaror_future_running::Runtime& runtime, std::optional<std::string> ca_file) {
    // Runs once per process, and its result is kept, so a failed initialisation makes later calls
    // fail too.
    static const CURLcode global = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (global != CURLE_OK)
        return std::unexpected(
            VIZ_ERR(fmt::format("curl_global_init error: {}", curl_easy_strerror(global))));
    auto multi = std::make_shared<CurlMultiDriver>(runtime, std::move(ca_file));
    if (!multi->ready()) return std::unexpected(VIZ_ERR("curl_multi_init error"));
    return multi;
}

CurlTransfer::~CurlTransfer() {
    if (easy) curl_easy_cleanup(easy);
}

// libcurl hands over one complete header line per call, not null-terminated. Returning anything
// but size would make it abort the transfer.
std::size_t CurlTransfer::on_header(char* data, std::size_t, std::size_t size, void* self) {
    auto* transfer = static_cast<CurlTransfer*>(self);
    std::string_view line(data, size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    vizuzaror_base::Waker waker;
    {
        std::lock_guard lock(transfer->mutex);
        if (starts_with_ignoring_case(line, "HTTP/")) {
            // A new response (after a redirect or an interim answer): its own fields only.
            transfer->headers.clear();
            transfer->location_in_block = false;
            transfer->status = 0;
            // For "HTTP/1.1 404 Not Found" the space is at 8 and the three characters after it
            // give 404; without a space the status stays 0.
            const std::size_t space = line.find(' ');
            if (space != std::string_view::npos)
                transfer->status =
                    std::strtol(std::string(line.substr(space + 1, 3)).c_str(), nullptr, 10);
        } else if (line.empty()) {
            // The end of a block: final unless an interim answer or a redirect that curl follows.
            const bool interim = transfer->status >= 100 && transfer->status < 200;
            // A 302 with a Location is not the reader's answer, as curl goes on to the next one; a
            // 304 without one is final and ends the head here.
            const bool followed =
                transfer->status >= 300 && transfer->status < 400 && transfer->location_in_block;
            if (!interim && !followed) {
                transfer->head_done = true;
                waker = std::move(transfer->waker);
            }
        } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
            std::string name(line.substr(0, colon));
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
                value.remove_prefix(1);
            if (vizuzaror_base::ascii_lower_equal(name, "location"))
                transfer->location_in_block = true;
            transfer->headers.emplace_back(std::move(name), std::string(value));
        }
    }
    waker.wake();
    return size;
}

std::size_t CurlTransfer::on_body(char* data, std::size_t, std::size_t size, void* self) {
    auto* transfer = static_cast<CurlTransfer*>(self);
    vizuzaror_base::Waker waker;
    {
        std::lock_guard lock(transfer->mutex);
        // The test precedes the push, so the buffer can end above the limit by less than one
        // piece. A refused piece must not be stored: libcurl keeps it and delivers it again after
        // the pause.
        if (transfer->body_bytes >= kBodyBufferBytes) {
            transfer->paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        transfer->push_body_locked(reinterpret_cast<const std::uint8_t*>(data), size);
        transfer->head_done = true;
        waker = std::move(transfer->waker);
    }
    waker.wake();
    return size;
}

void CurlTransfer::finish_with(CURLcode code) {
    if (code == CURLE_OK) return finish();
    fail(fmt::format(
        "CurlError {{\n    code: {},\n    text: \"{}\",\n    detail: \"{}\",\n    url: \"{}\",\n}}",
        static_cast<int>(code), curl_easy_strerror(code), WebRedaction::url(detail),
        WebRedaction::url(url)));
}

CurlMultiDriver::CurlMultiDriver(vizuzaror_future_running::Runtime& runtime,
                                 std::optional<std::string> ca_bundle)
    : runtime_(runtime),
      strand_(boost::asio::make_strand(runtime.io_context())),
      timer_(runtime.io_context()),
      ca_bundle_(std::move(ca_bundle)) {
    // Must precede curl_multi_init: a listing made after it would already hold the wake-up
    // sockets, and mark would pass over them.
    const NewSocketsMark wake_up_pair;
    multi_ = curl_multi_init();
    wake_up_pair.mark();
    if (!multi_) return;
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlMultiDriver::on_socket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlMultiDriver::on_timer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
}

CurlMultiDriver::~CurlMultiDriver() {
    // Nothing runs on the strand any more (every handler holds the multi while it runs).
    timer_.cancel();
    // libcurl owns these sockets; release gives them up without closing, where the descriptor's
    // destructor would close them under curl.
    for (auto& [fd, watch] : sockets_) (void)watch->descriptor.release();
    sockets_.clear();
    if (multi_) {
        // Removing handles and cleaning up can call these callbacks, which would add watches and
        // timers to a driver being destroyed.
        curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, nullptr);
        curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, nullptr);
        // Each easy handle leaves the multi first; running_ keeps the transfers until after
        // curl_multi_cleanup.
        for (auto& [easy, transfer] : running_) curl_multi_remove_handle(multi_, easy);
        curl_multi_cleanup(multi_);
    }
}

// Returns before curl has seen the transfer: only a failed curl_easy_init is reported here, and a
// failure to add the handle reaches the reader through the transfer. The options can be set off
// the strand because no multi holds the handle yet.
std::expected<std::shared_ptr<WebTransfer>, std::string> CurlMultiDriver::start(
    const std::string& url, bool head, const std::string& user_agent) {
    auto transfer = std::make_shared<CurlTransfer>(shared_from_this(), url);
    transfer->easy = curl_easy_init();
    if (!transfer->easy) return std::unexpected(std::string("curl_easy_init failed"));
    CURL* easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_URL, transfer->url.c_str());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, user_agent.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    // libcurl keeps this pointer and the callback data below without copying what they point to;
    // they stay valid because running_ owns the transfer while the multi holds its handle.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->detail);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CurlTransfer::on_header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlTransfer::on_body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &open_socket);
    if (ca_bundle_) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, ca_bundle_->c_str());
        curl_easy_setopt(easy, CURLOPT_CAPATH, kSystemCertificates);
    }
    if (head) curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    boost::asio::post(strand_, [self = shared_from_this(), transfer] {
        // Adding makes curl call on_timer, and that timer's handler starts the work. It cannot run
        // before running_ has the transfer, since both are on the strand.
        if (const CURLMcode code = curl_multi_add_handle(self->multi_, transfer->easy)) {
            std::snprintf(transfer->detail, sizeof transfer->detail, "curl_multi_add_handle: %s",
                          curl_multi_strerror(code));
            transfer->finish_with(CURLE_FAILED_INIT);
            return;
        }
        self->running_.emplace(transfer->easy, transfer);
    });
    return transfer;
}

std::string CurlMultiDriver::body_limit_failure(const std::string& url, std::uint64_t limit) const {
    return fmt::format(
        "CurlError {{\n    code: {},\n    text: \"{}\",\n    detail: \"body larger than {} "
        "bytes\",\n    url: \"{}\",\n}}",
        static_cast<int>(CURLE_WRITE_ERROR), curl_easy_strerror(CURLE_WRITE_ERROR), limit,
        WebRedaction::url(url));
}

void CurlMultiDriver::resume(std::shared_ptr<WebTransfer> shared) {
    auto transfer = std::static_pointer_cast<CurlTransfer>(std::move(shared));
    boost::asio::post(strand_, [self = shared_from_this(), transfer = std::move(transfer)] {
        // The transfer may have finished or been abandoned before this handler ran; its handle is
        // then no longer in the multi.
        if (!self->running_.count(transfer->easy)) return;
        {
            std::lock_guard lock(transfer->mutex);
            if (!transfer->paused) return;
            // Cleared, and the lock released, before curl_easy_pause: that call can run on_body at
            // once, which locks the mutex and may set paused again.
            transfer->paused = false;
        }
        curl_easy_pause(transfer->easy, CURLPAUSE_CONT);
        self->take_finished();
    });
}

void CurlMultiDriver::abandon(std::shared_ptr<WebTransfer> shared) {
    auto transfer = std::static_pointer_cast<CurlTransfer>(std::move(shared));
    boost::asio::post(strand_, [self = shared_from_this(), transfer = std::move(transfer)] {
        if (self->running_.erase(transfer->easy) == 0) return;
        // The connection closes with the transfer unless another transfer still uses it: an
        // HTTP/1.1 body is not drained, and an HTTP/2 stream's reset, which libcurl keeps in its
        // send buffer until the connection sends again, is not left on an idle connection whose
        // server would hold the stream until the connection ends.
        curl_easy_setopt(transfer->easy, CURLOPT_FORBID_REUSE, 1L);
        curl_multi_remove_handle(self->multi_, transfer->easy);
    });
}

int CurlMultiDriver::on_socket(CURL*, curl_socket_t fd, int what, void* self, void*) {
    auto* multi = static_cast<CurlMultiDriver*>(self);
    auto found = multi->sockets_.find(fd);
    // The descriptor is released rather than closed, as curl owns it; the erased entry tells waits
    // still in flight that they are stale.
    if (what == CURL_POLL_REMOVE) {
        if (found != multi->sockets_.end()) {
            (void)found->second->descriptor.release();
            multi->sockets_.erase(found);
        }
        return 0;
    }
    if (found == multi->sockets_.end())
        found = multi->sockets_
                    .emplace(fd, std::make_shared<SocketWatch>(multi->runtime_.io_context(), fd))
                    .first;
    found->second->wanted = what;
    multi->arm(fd, found->second);
    return 0;
}

void CurlMultiDriver::arm(curl_socket_t fd, const std::shared_ptr<SocketWatch>& watch) {
    std::weak_ptr<CurlMultiDriver> weak = weak_from_this();
    auto wait = [&](boost::asio::posix::stream_descriptor::wait_type kind, bool& armed, int flag,
                    int event) {
        // One wait per direction: with wanted at CURL_POLL_INOUT and a read wait pending, only the
        // write wait starts.
        if (!(watch->wanted & flag) || armed) return;
        armed = true;
        // The handler holds the watch, so armed, a field of it, outlives the map entry; it holds
        // the driver weakly, so a pending wait does not keep the driver alive.
        watch->descriptor.async_wait(
            kind, boost::asio::bind_executor(
                      strand_, [weak, fd, watch, &armed, event](boost::system::error_code error) {
                          armed = false;
                          auto self = weak.lock();
                          if (!self || error) return;
                          auto still = self->sockets_.find(fd);
                          // The system reuses descriptor numbers: if 12 was closed and opened
                          // again, sockets_ has a new watch under 12, and this old wait must not
                          // report for it.
                          if (still == self->sockets_.end() || still->second != watch) return;
                          self->act(fd, event);
                          // act can make curl remove or replace the watch. An async_wait answers
                          // once, and curl does not call on_socket again while its wants are
                          // unchanged, so the wait is renewed here.
                          if (self->sockets_.count(fd) && self->sockets_[fd] == watch)
                              self->arm(fd, watch);
                      }));
    };
    wait(boost::asio::posix::stream_descriptor::wait_read, watch->reading, CURL_POLL_IN,
         CURL_CSELECT_IN);
    wait(boost::asio::posix::stream_descriptor::wait_write, watch->writing, CURL_POLL_OUT,
         CURL_CSELECT_OUT);
}

int CurlMultiDriver::on_timer(CURLM*, long timeout_ms, void* self) {
    auto* multi = static_cast<CurlMultiDriver*>(self);
    // curl has one timeout per multi: a new value replaces the old, whose cancelled wait returns
    // with an error and does nothing. A negative value only cancels.
    multi->timer_.cancel();
    if (timeout_ms < 0) return 0;
    multi->timer_.expires_after(std::chrono::milliseconds(timeout_ms));
    std::weak_ptr<CurlMultiDriver> weak = multi->weak_from_this();
    // Even a timeout of 0 goes through the timer, since curl must not be entered again from its
    // own callback.
    multi->timer_.async_wait(
        boost::asio::bind_executor(multi->strand_, [weak](boost::system::error_code error) {
            auto self = weak.lock();
            if (!self || error) return;
            self->act(CURL_SOCKET_TIMEOUT, 0);
        }));
    return 0;
}

void CurlMultiDriver::act(curl_socket_t fd, int events) {
    int running = 0;
    curl_multi_socket_action(multi_, fd, events, &running);
    take_finished();
}

void CurlMultiDriver::take_finished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        auto found = running_.find(message->easy_handle);
        if (found == running_.end()) continue;
        // Keeps the transfer and its easy handle alive after the erase below.
        std::shared_ptr<CurlTransfer> transfer = found->second;
        // Copied now because the message does not survive curl_multi_remove_handle.
        const CURLcode code = message->data.result;
        running_.erase(found);
        curl_multi_remove_handle(multi_, transfer->easy);
        transfer->finish_with(code);
    }
}

}  // namespace vudo_web_client::detail
