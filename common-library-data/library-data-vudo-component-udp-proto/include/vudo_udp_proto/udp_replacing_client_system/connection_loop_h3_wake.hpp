#pragma once
// What wakes a connection's loop from its wait for a datagram: a request put in its queue, or body
// bytes that a reader took, whose flow-control credit the loop then gives to the peer.

#include <cstdint>
#include <map>
#include <mutex>

#include "vizuzaror_base/async/poll.hpp"
#include "vizuzaror_base/async/waker.hpp"

namespace vudo_udp_proto {

class ConnectionLoopH3Wake {
  public:
    void nudge();
    // Credit below this waits for the loop's next pass instead of nudging it: a reader that takes
    // small chunks does not wake the loop for each of them, and a stream whose window is spent
    // always has this much to give.
    static constexpr std::uint64_t kNudgeCreditBytes = 65'536;

    // Credits `bytes` taken from the stream's body; nudges once the stream's credit reaches
    // kNudgeCreditBytes.
    void credit(std::uint64_t stream_id, std::uint64_t bytes);
    // The credits gathered since the last call.
    std::map<std::uint64_t, std::uint64_t> take_credits();

    // Ready once nudged since the last wait ended; the nudge is spent.
    class Nudged {
      public:
        explicit Nudged(ConnectionLoopH3Wake* wake) : wake_(wake) {}
        vizuzaror_base::Poll<void> poll(vizuzaror_base::Context& cx);

      private:
        ConnectionLoopH3Wake* wake_;
    };
    Nudged nudged() { return Nudged(this); }
    // Whether a nudge is waiting, spending it.
    bool take_nudge();

  private:
    std::mutex mutex_;
    std::map<std::uint64_t, std::uint64_t> credits_;
    bool nudged_ = false;
    vizuzaror_base::Waker waker_;
};

}  // namespace vudo_udp_proto
