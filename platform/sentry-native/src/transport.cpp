/*
 * Delivers queued envelopes from one worker thread and turns each HTTP answer into what becomes of
 * the file. The callers and run share the queue, the sending flag and the undelivered count under
 * lock_, and wake each other through changed_. The lock is dropped while curl works, so others can
 * queue or wait meanwhile. send only classifies the answer; run removes, requeues or counts. stop
 * raises stopping_, which ends run's waits and, through the progress callback, a transfer under
 * way, and then joins the thread.
 */
#include "transport.hpp"

#include <curl/curl.h>
#include <sys/socket.h>

#include <charconv>
#include <mutex>
#include <string_view>

#include "vizuzaror_base/files/alternate_signal_stack.hpp"

namespace sentry_standin {

namespace {

constexpr std::string_view kClientName = "sentry.native.standin/0.8.1";
constexpr std::chrono::seconds kDefaultRetryAfter{60};

// curl's global set-up is to be done once before its other calls, and several transports may be
// built in one process, possibly on different threads.
void curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Without a write callback curl prints the body to standard output. Returning anything but the
// full size would make it fail the transfer.
std::size_t discard_body(char*, std::size_t size, std::size_t count, void*) { return size * count; }

// The connection's socket, close-on-exec from the start, so that no child that the process
// starts holds it: libcurl 7.88 opens its sockets without the flag.
curl_socket_t open_close_on_exec(void*, curlsocktype, curl_sockaddr* address) {
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// Keeps the Retry-After seconds of the answer (the last head's, after interim ones).
std::size_t read_header(char* data, std::size_t size, std::size_t count, void* retry_after) {
    const std::size_t length = size * count;
    std::string_view line(data, length);
    constexpr std::string_view kName = "retry-after:";
    if (line.size() > kName.size()) {
        // Header names are case-insensitive, so the received letters are lowered before the
        // comparison; kName itself must stay lower-case for this to match.
        bool match = true;
        for (std::size_t i = 0; i < kName.size() && match; ++i)
            match = std::tolower(static_cast<unsigned char>(line[i])) == kName[i];
        if (match) {
            line.remove_prefix(kName.size());
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
                line.remove_prefix(1);
            std::uint64_t seconds = 0;
            // Parsing stops at the first non-digit, so "120\r\n" gives 120. The HTTP date form,
            // such as "Wed, 21 Oct", starts with no digit and falls back to 60 seconds. from_chars
            // does not skip blanks itself, hence the loop before it.
            const auto [end, error] =
                std::from_chars(line.data(), line.data() + line.size(), seconds);
            *static_cast<std::chrono::seconds*>(retry_after) =
                error == std::errc() && end != line.data() ? std::chrono::seconds(seconds)
                                                           : kDefaultRetryAfter;
        }
    }
    return length;
}

}  // namespace

Transport::Transport(Dsn dsn, Diagnostic diagnostic)
    : dsn_(std::move(dsn)), diagnostic_(diagnostic) {
    curl_once();
    auth_header_ =
        "X-Sentry-Auth: Sentry sentry_version=7, sentry_client=" + std::string(kClientName) +
        ", sentry_key=" + dsn_.public_key;
    // Started last, because run and send read the header and the other members without waiting for
    // the constructor.
    thread_ = std::thread([this] { run(); });
}

// After an explicit stop the thread is already joined and nothing is left to do. Otherwise the
// deadline of now means no waiting for the queue, and a running send is called off.
Transport::~Transport() {
    if (thread_.joinable()) stop(std::chrono::steady_clock::now());
}

void Transport::enqueue(ClaimedEnvelope envelope) {
    const std::lock_guard guard(lock_);
    queue_.push_back(std::move(envelope));
    // The worker and any flush callers wait on the same condition variable, so waking just one
    // could reach a flush and leave the worker asleep.
    changed_.notify_all();
}

void Transport::count_undelivered() {
    const std::lock_guard guard(lock_);
    ++undelivered_;
}

bool Transport::flush(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock held(lock_);
    // The queue alone is not enough: run takes the envelope out before sending it, so the queue is
    // empty while the last one is still under way.
    const bool idle =
        changed_.wait_until(held, deadline, [&] { return queue_.empty() && !sending_; });
    const bool delivered = idle && undelivered_ == 0;
    // The count is cleared even when the deadline passed. After one refused envelope this flush
    // gives false, and a second flush with nothing new gives true.
    undelivered_ = 0;
    return delivered;
}

bool Transport::stop(std::chrono::steady_clock::time_point deadline) {
    bool delivered = flush(deadline);
    {
        // The flag is atomic for the progress callback, but is still set under the lock: otherwise
        // run could test it, miss this notification and then go to sleep.
        const std::lock_guard guard(lock_);
        stopping_ = true;
        changed_.notify_all();
    }
    // The lock must be free here, since the worker takes it again to settle its last send before
    // it can leave the loop.
    if (thread_.joinable()) thread_.join();
    const std::lock_guard guard(lock_);
    // Looks again after the flush, because a send called off by stopping counts as undelivered
    // only once the worker has settled it.
    if (!queue_.empty() || undelivered_ != 0) delivered = false;
    if (!queue_.empty())
        diagnostic_.log(
            SENTRY_LEVEL_INFO,
            std::to_string(queue_.size()) + " envelope(s) left for the next start in the database");
    // Destroying the claims unlocks the files and leaves them on disk, where a later start can
    // claim them.
    queue_.clear();
    undelivered_ = 0;
    return delivered;
}

void Transport::run() {
    // Signal stacks are set per thread, so this has to run on the worker itself.
    vizuzaror_base::ensure_alternate_signal_stack();
    std::unique_lock held(lock_);
    for (;;) {
        changed_.wait(held, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        // During a rate limit the envelope stays in the queue, so a flush does not take the
        // transport for idle. New envelopes do not shorten this wait; only stopping does.
        if (std::chrono::steady_clock::now() < rate_limited_until_) {
            changed_.wait_until(held, rate_limited_until_, [&] { return stopping_.load(); });
            continue;
        }
        ClaimedEnvelope envelope = std::move(queue_.front());
        queue_.pop_front();
        sending_ = true;
        held.unlock();
        const Answer answer = send(envelope);
        // The file is removed before sending_ is cleared, so a flush that sees the transport idle
        // also finds accepted files gone.
        if (answer.outcome == Outcome::kAccepted || answer.outcome == Outcome::kRefused)
            envelope.remove();
        held.lock();
        sending_ = false;
        switch (answer.outcome) {
            case Outcome::kAccepted:
                break;
            case Outcome::kRateLimited:
                rate_limited_until_ = std::chrono::steady_clock::now() + answer.retry_after;
                // Goes back to the front to keep the order, and before the notification, so no
                // waiting flush sees an empty queue in between.
                queue_.push_front(std::move(envelope));
                break;
            case Outcome::kKept:
            case Outcome::kRefused:
                // A kept envelope is not queued again in this run. Its claim ends with this loop
                // pass, which unlocks the file.
                ++undelivered_;
                break;
        }
        changed_.notify_all();
    }
}

int Transport::progress(void* self, std::int64_t, std::int64_t, std::int64_t, std::int64_t) {
    // A nonzero result makes curl abort the transfer; send then sees an error code and reports the
    // envelope as kept.
    return static_cast<Transport*>(self)->stopping_ ? 1 : 0;
}

Transport::Answer Transport::send(const ClaimedEnvelope& envelope) {
    const std::string name = envelope.file_name();
    const auto body = envelope.read();
    if (!body) {
        diagnostic_.log(SENTRY_LEVEL_WARNING, "envelope " + name + " kept: it cannot be read");
        return {Outcome::kKept};
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        diagnostic_.log(SENTRY_LEVEL_WARNING, "envelope " + name + " kept: no HTTP client");
        return {Outcome::kKept};
    }
    const std::string url = dsn_.envelope_url();
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: application/x-sentry-envelope");
    headers = curl_slist_append(headers, auth_header_.c_str());
    // An empty value removes the Expect header that curl may add to larger posts, and with it the
    // wait for an interim 100 answer.
    headers = curl_slist_append(headers, "Expect:");
    std::chrono::seconds retry_after = kDefaultRetryAfter;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &open_close_on_exec);
    // Keeps curl from using signals for its timeouts, which does not suit a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // curl keeps only the pointer, so body must live until the transfer ends. The explicit size
    // lets the body hold zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 10000L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 30000L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &discard_body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &read_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &retry_after);
    // The progress callback is called only with this switched off; without it stop would have to
    // wait out the request, up to 30 seconds.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Transport::progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    diagnostic_.log(SENTRY_LEVEL_DEBUG, "sending envelope " + name + " to " + url);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    if (code == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    const std::string answered = "envelope " + name + " ";
    if (code != CURLE_OK) {
        diagnostic_.log(SENTRY_LEVEL_WARNING, answered + "kept for the next start: no answer (" +
                                                  curl_easy_strerror(code) + ")");
        return {Outcome::kKept};
    }
    const std::string status_text = "status " + std::to_string(status);
    if (status >= 200 && status < 300) {
        diagnostic_.log(SENTRY_LEVEL_DEBUG, answered + "accepted: " + status_text);
        return {Outcome::kAccepted};
    }
    if (status == 429) {
        diagnostic_.log(SENTRY_LEVEL_WARNING, answered + "rate limited for " +
                                                  std::to_string(retry_after.count()) +
                                                  " s: " + status_text);
        return {Outcome::kRateLimited, retry_after};
    }
    if (status >= 500) {
        diagnostic_.log(SENTRY_LEVEL_WARNING, answered + "kept for the next start: " + status_text);
        return {Outcome::kKept};
    }
    // What remains includes redirects, which curl does not follow by default: a 302 is dropped
    // just like a 400.
    diagnostic_.log(SENTRY_LEVEL_WARNING, answered + "dropped: " + status_text);
    return {Outcome::kRefused};
}

}  // namespace sentry_standin
