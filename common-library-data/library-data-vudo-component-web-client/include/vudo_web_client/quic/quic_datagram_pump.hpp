#pragma once
// The datagram side of a client QUIC connection's loop, whichever loop drives it: reads what has
// arrived on the connection's UDP socket in recvmmsg batches into the connection, writes every
// datagram the connection has (one that a full socket buffer refused is kept and goes first on
// the next flush), and the two timing rules of such a loop:
// - gathering: wake-ups are what the loop spends most on, so while datagrams keep coming the next
//   pass runs kGather after a pass that read some, with the socket out of the reactor's watch
//   (each arriving datagram would wake the reactor's thread otherwise); one pass then reads and
//   acknowledges some twenty datagrams, and neither the loop nor the sender pays a wake-up per
//   datagram. A pass that reads nothing watches the socket again;
// - the deadline timer is set again only for an earlier instant: one set later (the idle timeout
//   moves with every datagram) fires early instead and the pass it runs sets it again, so a pass
//   rarely cancels a wait.
// The pump does no waiting itself: the loop waits on the socket and the timer its own way.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "vudo_web_client/quic/quic_address.hpp"
#include "vudo_web_client/quic/quic_connection.hpp"
#include "vudo_web_client/quic/quic_error.hpp"

namespace vudo_web_client {

class QuicDatagramPump {
  public:
    using Clock = QuicConnection::Clock;
    // Each datagram slot of a receive batch: the largest datagram a loop's connection takes
    // (its max_recv_udp_payload_size), and what a sent datagram may fill.
    static constexpr std::size_t kDatagramBytes = 4096;
    static constexpr std::size_t kBatchDatagrams = 64;
    // Receive batches per pass before the pass goes on to its events and sends.
    static constexpr int kBatchesPerPass = 8;
    static constexpr std::chrono::microseconds kGather{100};
    // The socket's receive buffer: room for a burst of the server's datagrams while the loop is
    // busy with the last batch.
    static constexpr int kSocketReceiveBytes = 8 << 20;

    struct Received {
        std::size_t datagrams = 0;
        // The errno of a failed read other than "nothing there" (the batches end with it).
        int os_error = 0;
        // The first datagram the connection refused, and the length of the first one longer
        // than a slot (dropped); the others go on to the connection all the same.
        std::optional<QuicError> refused;
        std::size_t oversized = 0;
    };
    struct Flushed {
        // The connection's failure to write its next datagram.
        std::optional<QuicError> failed;
        // The errno of a send that failed other than on a full buffer: that datagram is lost, as
        // on the wire, and the flush goes on.
        int os_error = 0;
    };

    // How the loop's socket reaches its peer: connected (datagrams go without an address, on
    // the route the kernel keeps for the socket) or not (each to the address the connection
    // gives).
    enum class PeerSocket { connected, unconnected };

    explicit QuicDatagramPump(PeerSocket socket);

    // Widens the socket's receive buffer (best effort).
    static void prepare_socket(int fd);
    // Reads what has arrived on the non-blocking socket, batch after batch until none is left
    // (at most kBatchesPerPass), into the connection; `local` is the socket's own address.
    Received receive(int fd, QuicConnection& quic, const QuicAddress& local);
    // Writes the connection's datagrams until it has none or the socket's buffer is full.
    Flushed flush(int fd, QuicConnection& quic);
    // Whether a datagram waits for the socket to become writable.
    bool blocked() const { return unsent_.has_value(); }

    // When the next pass runs without waiting for the socket: kGather after `now` when this pass
    // read datagrams, nothing otherwise.
    static std::optional<Clock::time_point> gather_due(const Received& received,
                                                       Clock::time_point now);
    // Whether the loop's deadline timer must be set to `due` (it is then taken as set): only for
    // an instant earlier than the one set, a set instant that `now` has passed counting as fired.
    bool rearm(std::optional<Clock::time_point> due, Clock::time_point now);
    // The timer set to the last instant fired.
    void fired() { armed_at_.reset(); }

  private:
    struct Unsent {
        std::size_t length = 0;
        QuicAddress to;
    };

    PeerSocket socket_;
    std::vector<std::uint8_t> receive_buffer_;
    std::vector<std::uint8_t> send_buffer_;
    std::optional<Unsent> unsent_;
    std::optional<Clock::time_point> armed_at_;
};

}  // namespace vudo_web_client
