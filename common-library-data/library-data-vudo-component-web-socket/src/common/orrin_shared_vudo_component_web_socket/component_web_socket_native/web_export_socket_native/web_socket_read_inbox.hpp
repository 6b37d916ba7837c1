#pragma once
// The bytes read from a hub server connection's socket and not yet taken, seen as WebSocket
// frames. The hub takes each whole binary message frame at the front itself (final, no reserved
// bits, masked, within the message limit), so every such message already read costs no read call
// of its own. Anything else (control frames, text, fragments, malformed or oversized frames) is
// left to Beast, which is given the bytes up to the end of one frame at a time: Beast's own buffer
// is empty whenever it has read a whole message, and the hub's reading can take over again.

#include <boost/asio/buffer.hpp>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vudo_web_socket {

class WebSocketReadInbox {
  public:
    enum class Front : std::uint8_t {
        // A whole message frame the hub takes itself.
        Message,
        // Not yet a whole frame header, or a message frame still arriving: read more.
        Partial,
        // A frame for Beast.
        Other,
    };

    // `message_max`: larger frames go to Beast, which refuses them.
    explicit WebSocketReadInbox(std::size_t message_max) : message_max_(message_max) {}

    // What the front frame is.
    Front front() const;
    // The front frame's payload, unmasked; only when front() is Message.
    std::vector<std::uint8_t> take_message();

    // Free space for the next read from the socket, room for the whole front frame included.
    boost::asio::mutable_buffer space();
    // Counts `n` bytes read into space().
    void commit(std::size_t n) { end_ += n; }

    // How many bytes at the front Beast may take now: up to the end of the frame it is in, none
    // while the next frame's header is incomplete.
    std::size_t beast_ready();
    const std::uint8_t* data() const { return bytes_.data() + begin_; }
    // Counts `n` bytes of beast_ready() taken by Beast.
    void beast_took(std::size_t n);

  private:
    std::size_t message_max_;
    std::vector<std::uint8_t> bytes_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    // Bytes left of the frame that Beast is reading; 0 at a frame boundary.
    std::uint64_t beast_frame_left_ = 0;
};

}  // namespace vudo_web_socket
