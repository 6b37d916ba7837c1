/*
 * Reads one HTTP/3 response on the consumer's side. The header arrives once through a one-shot
 * channel and is then kept in a cache, while the body comes item by item from a queue. Chunks
 * taken from the queue are reported as credit to the shared wake.
 */
#include "vudo_udp_proto/udp_replacing_client_system/connection_loop_h3_response_receiver.hpp"

#include "vizuzaror_base/errors/option_result.hpp"

namespace vudo_udp_proto {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;

vizuzaror_base::Task<CrateResult<HeaderList>> ConnectionLoopH3ResponseReceiver::read_header() {
    // This lock is held across the wait below, so a concurrent caller queues here and then finds
    // the cache filled.
    auto cache = co_await header_cache->write();
    if (!*cache) {
        auto slot = co_await header_receiver->write();
        if (!*slot)
            co_return std::unexpected(
                CrateError::from_str(VIZ_POS_MSG("header receiver empty"))
                    .str_back(vizuzaror_base::option_empty_text(
                        "Option<oneshot::Receiver<Vec<(Vec<u8>, Vec<u8>)>>>")));
        // Awaiting uses the receiver up, so it leaves the slot first; after a failed wait, later
        // calls report an empty receiver.
        vizuzaror_base::OneshotReceiver<HeaderItem> receiver = std::move(**slot);
        slot->reset();
        auto received = co_await std::move(receiver);
        if (!received)
            co_return std::unexpected(
                CrateError::from_str(VIZ_POS_MSG(received.error().debug_text()))
                    .str_back(VIZ_POS_MSG("header receive error")));
        if (!*received) co_return std::unexpected(std::move(received->error()));
        cache->emplace(std::move(**received));
    }
    if (!*cache)
        co_return std::unexpected(
            CrateError::from_str(VIZ_POS_MSG("header empty"))
                .str_back(vizuzaror_base::option_empty_text("Option<Vec<(Vec<u8>, Vec<u8>)>>")));
    co_return **cache;
}

vizuzaror_base::Task<std::optional<vudo_web_client::BodyItem>>
ConnectionLoopH3ResponseReceiver::next_body_item() {
    auto queue = co_await body_receiver->write();
    std::optional<vudo_web_client::BodyItem> item = co_await queue->recv();
    // Only a real chunk earns credit: a missing item, an error and an empty optional carry no
    // bytes.
    if (item && *item && **item) wake->credit(stream_id, (**item)->size());
    co_return item;
}

void ConnectionLoopH3ResponseReceiver::give_back(std::vector<std::uint8_t> buffer) {
    // Does not wait: if the lock is taken, the buffer is simply freed.
    if (auto queue = body_receiver->try_write()) (*queue)->give_back(std::move(buffer));
}

}  // namespace vudo_udp_proto
