#pragma once
// The two halves of one request stream's response channels. The sender stays with the
// connection under the stream id; the receiver goes to the requester. The header one-shot carries
// the stream's first header list with ":status", or the error that ended the stream before it
// (a reset, HEADERS without ":status", the connection closed); the body queue carries the chunks
// and then the end marker or an error.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_udp_proto/udp_replacing_client_system/connection_loop_h3_response_receiver.hpp"

namespace vudo_udp_proto {

class ConnectionLoopH3ResponseSender {
  public:
    std::shared_ptr<vudo_web_client::BodyQueueSender> body_sender;
    std::shared_ptr<vizuzaror_base::AsyncRwLock<HeaderSenderSlot>> header_sender;
    std::uint64_t stream_id = 0;

    // A new pair for the stream; the receiver credits what its reader takes through `wake`.
    static std::pair<ConnectionLoopH3ResponseSender, ConnectionLoopH3ResponseReceiver> make_channel(
        std::uint64_t stream_id, std::shared_ptr<ConnectionLoopH3Wake> wake);

    // Sends the header list (or the error in its place) once: "header sender empty" when it was
    // sent before, "header send error" when the reader has gone.
    vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> send_header(HeaderItem header);
    // Queues a chunk, the end marker or an error; "body send error, body size: " when the reader
    // has gone. Never waits.
    vizuzaror_base::CrateResult<void> send_body(vudo_web_client::BodyItem chunk);
    // Queues a copy of the bytes as a chunk, with send_body's error.
    vizuzaror_base::CrateResult<void> send_body_bytes(std::span<const std::uint8_t> bytes);
};

}  // namespace vudo_udp_proto
