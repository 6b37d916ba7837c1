#pragma once
// One HTTP/3 connection of the HTTP/3 client to one origin, with its own event loop on the
// client's strand: the name resolved, a connected UDP socket, the QUIC connection and its HTTP/3
// layer. Every pass reads all datagrams that have arrived (QuicDatagramPump), handles an expired
// timer, opens the requests queued while the handshake ran, turns the HTTP/3 events into the
// transfers' heads and bodies, and writes every datagram the connection has; then it waits for
// the socket, the connection's expiry or a nudge, or, while datagrams keep coming, for the
// pump's gathering with the socket out of the reactor's watch. A stream's window is credited only
// as its body moves into the transfer's bounded buffer, so a slow reader holds back only its own
// stream; a reader waiting for body is woken as BodyWakeHold says.

#include <atomic>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vudo_web_client/quic/body_wake_hold.hpp"
#include "vudo_web_client/quic/h3_connection.hpp"
#include "vudo_web_client/quic/quic_connection.hpp"
#include "vudo_web_client/quic/quic_datagram_pump.hpp"
#include "vudo_web_client/web_url.hpp"
#include "web_transfer.hpp"

namespace vudo_web_client::detail {

class WebH3Origin : public WebTransferDriver, public std::enable_shared_from_this<WebH3Origin> {
  public:
    using Strand = boost::asio::strand<boost::asio::io_context::executor_type>;

    WebH3Origin(boost::asio::io_context& io, Strand strand, WebUrl origin,
                std::optional<std::string> ca_file, std::chrono::milliseconds idle_time_out);
    ~WebH3Origin() override;

    // Whether new requests may still go to this connection (not closed, no GOAWAY).
    bool usable() const { return usable_.load(); }
    // Queues a request (its header fields) for the transfer; runs on the strand.
    void add(std::shared_ptr<WebTransfer> transfer, H3HeaderList headers);
    void resume(std::shared_ptr<WebTransfer> transfer) override;
    void abandon(std::shared_ptr<WebTransfer> transfer) override;

  private:
    using Clock = QuicConnection::Clock;
    struct Stream {
        std::shared_ptr<WebTransfer> transfer;
        bool fin = false;
        // Body that waits for a reader not woken yet.
        BodyWakeHold hold;
    };
    struct Queued {
        std::shared_ptr<WebTransfer> transfer;
        H3HeaderList headers;
    };

    // Closes the connection's loop: every open transfer fails; runs on the strand.
    void shut(std::string reason);
    void start_resolve();
    void connect(const boost::asio::ip::udp::endpoint& peer);
    void drive();
    void open_queued();
    void handle_events();
    void handle_headers(Stream& stream, H3Event& event);
    // Moves the stream's waiting body into its transfer while the buffer has room, and wakes its
    // reader when a burst waits or the held bytes are due; whether the stream is done (its end
    // reached and handed on).
    bool pump(std::uint64_t stream_id, Stream& stream, Clock::time_point now);
    void flush();
    void arm();
    void fail_all(const std::string& reason);
    std::string failure_text(const std::string& reason, const WebTransfer& transfer) const;

    boost::asio::io_context& io_;
    Strand strand_;
    WebUrl origin_;
    std::optional<std::string> ca_file_;
    std::chrono::milliseconds idle_time_out_;
    boost::asio::ip::udp::resolver resolver_;
    std::optional<boost::asio::posix::stream_descriptor> socket_;
    // The socket's descriptor, also while it is out of the reactor's watch (released from
    // socket_ and closed by the destructor then).
    int fd_ = -1;
    boost::asio::steady_timer timer_;
    // When the earliest held body is due for its reader, if any is held.
    std::optional<Clock::time_point> body_due_;
    // When the next pass reads again without waiting for the socket, while datagrams come in.
    std::optional<Clock::time_point> gather_due_;
    bool reading_ = false;
    bool writing_ = false;
    std::atomic<bool> usable_{true};
    bool shut_ = false;

    std::unique_ptr<QuicConnection> quic_;
    std::unique_ptr<H3Connection> h3_;
    QuicAddress local_;
    QuicAddress peer_;
    std::deque<Queued> queued_;
    std::map<std::uint64_t, Stream> streams_;
    QuicDatagramPump pump_{QuicDatagramPump::PeerSocket::connected};
};

}  // namespace vudo_web_client::detail
