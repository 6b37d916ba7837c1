#pragma once
// The transport thread of one started client: it sends the queued envelopes in order with
// libcurl (TLS verified), one POST each to the destination's envelope path with the public key
// in the X-Sentry-Auth header, and settles each by the answer:
//   2xx                      accepted: the file is removed
//   429                      rate limited: it waits Retry-After seconds (60 without one) and
//                            sends the same envelope again
//   5xx, or no answer        kept on disk for the next start
//   any other status         refused: the file is removed with a record

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "diagnostic.hpp"
#include "dsn.hpp"
#include "outbox.hpp"

namespace sentry_standin {

class Transport {
  public:
    Transport(Dsn dsn, Diagnostic diagnostic);
    ~Transport();
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    void enqueue(ClaimedEnvelope envelope);
    // Counts an envelope that never reached the queue (it could not be stored).
    void count_undelivered();
    // Waits until the queue is empty and nothing is being sent, or the deadline; true when
    // every envelope settled since the last flush was accepted. The count starts again.
    bool flush(std::chrono::steady_clock::time_point deadline);
    // Flushes until the deadline, then calls off a send in progress and stops the thread; what
    // is left stays on disk. True when everything was accepted.
    bool stop(std::chrono::steady_clock::time_point deadline);

  private:
    enum class Outcome { kAccepted, kRateLimited, kKept, kRefused };
    struct Answer {
        Outcome outcome;
        std::chrono::seconds retry_after{0};
    };

    void run();
    Answer send(const ClaimedEnvelope& envelope);
    static int progress(void* self, std::int64_t, std::int64_t, std::int64_t, std::int64_t);

    Dsn dsn_;
    Diagnostic diagnostic_;
    std::string auth_header_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<ClaimedEnvelope> queue_;
    bool sending_ = false;
    std::atomic<bool> stopping_{false};
    std::uint64_t undelivered_ = 0;
    std::chrono::steady_clock::time_point rate_limited_until_{};
    std::thread thread_;
};

}  // namespace sentry_standin
