#pragma once
// The requester's half of one request stream's response channels (the sender's half stays with
// the connection, ConnectionLoopH3ResponseSender): the header one-shot, its cache, and the body
// queue, whose reader credits the bytes it takes back to the connection.

#include <cstdint>
#include <memory>
#include <optional>

#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/oneshot.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_udp_proto/udp_replacing_client_system/connection_loop_h3_wake.hpp"
#include "vudo_web_client/quic/body_queue.hpp"
#include "vudo_web_client/quic/h3_event.hpp"

namespace vudo_udp_proto {

using HeaderList = vudo_web_client::H3HeaderList;
using HeaderItem = vizuzaror_base::CrateResult<HeaderList>;
using HeaderSenderSlot = std::optional<vizuzaror_base::OneshotSender<HeaderItem>>;
using HeaderReceiverSlot = std::optional<vizuzaror_base::OneshotReceiver<HeaderItem>>;

class ConnectionLoopH3ResponseReceiver {
  public:
    std::shared_ptr<vizuzaror_base::AsyncRwLock<vudo_web_client::BodyQueueReceiver>> body_receiver;
    std::shared_ptr<vizuzaror_base::AsyncRwLock<HeaderReceiverSlot>> header_receiver;
    std::shared_ptr<vizuzaror_base::AsyncRwLock<std::optional<HeaderList>>> header_cache;
    std::uint64_t stream_id = 0;
    std::shared_ptr<ConnectionLoopH3Wake> wake;

    ConnectionLoopH3ResponseReceiver(ConnectionLoopH3ResponseReceiver&&) noexcept = default;
    ConnectionLoopH3ResponseReceiver& operator=(ConnectionLoopH3ResponseReceiver&&) noexcept =
        default;
    ConnectionLoopH3ResponseReceiver(const ConnectionLoopH3ResponseReceiver&) = delete;

    // The stream's header list: the first call waits for it, later calls copy it from the cache.
    vizuzaror_base::Task<vizuzaror_base::CrateResult<HeaderList>> read_header();
    // The next body item; nothing once the connection has dropped the stream's sender.
    vizuzaror_base::Task<std::optional<vudo_web_client::BodyItem>> next_body_item();
    // Hands a taken chunk's buffer back to the body queue for its next chunks (dropped while
    // another call holds the queue).
    void give_back(std::vector<std::uint8_t> buffer);

  private:
    friend class ConnectionLoopH3ResponseSender;
    ConnectionLoopH3ResponseReceiver() = default;
};

}  // namespace vudo_udp_proto
