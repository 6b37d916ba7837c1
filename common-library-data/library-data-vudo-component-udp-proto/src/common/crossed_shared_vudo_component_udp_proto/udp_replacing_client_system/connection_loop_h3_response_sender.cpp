/*
 * Builds the two linked ends of one response stream and implements the sending one. The header
 * goes through a one-shot channel and can be sent once, while body items are pushed into a queue
 * by plain calls that are not coroutines. Both ends carry the same stream id, but only the
 * receiver gets the wake, since credit is given when chunks are consumed.
 */
#include "vudo_udp_proto/udp_replacing_client_system/connection_loop_h3_response_sender.hpp"

#include <fmt/format.h>

#include "vizuzaror_base/errors/option_result.hpp"

namespace vudo_udp_proto {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;

std::pair<ConnectionLoopH3ResponseSender, ConnectionLoopH3ResponseReceiver>
ConnectionLoopH3ResponseSender::make_channel(std::uint64_t stream_id,
                                             std::shared_ptr<ConnectionLoopH3Wake> wake) {
    auto [header_tx, header_rx] = vizuzaror_base::oneshot_channel<HeaderItem>();
    auto [body_tx, body_rx] = vudo_web_client::body_queue();
    ConnectionLoopH3ResponseSender sender;
    sender.body_sender = std::move(body_tx);
    sender.header_sender =
        std::make_shared<vizuzaror_base::AsyncRwLock<HeaderSenderSlot>>(std::move(header_tx));
    sender.stream_id = stream_id;
    ConnectionLoopH3ResponseReceiver receiver;
    receiver.body_receiver =
        std::make_shared<vizuzaror_base::AsyncRwLock<vudo_web_client::BodyQueueReceiver>>(
            std::move(body_rx));
    receiver.header_receiver =
        std::make_shared<vizuzaror_base::AsyncRwLock<HeaderReceiverSlot>>(std::move(header_rx));
    // Starts empty; the first successful read_header fills it.
    receiver.header_cache =
        std::make_shared<vizuzaror_base::AsyncRwLock<std::optional<HeaderList>>>();
    receiver.stream_id = stream_id;
    receiver.wake = std::move(wake);
    return {std::move(sender), std::move(receiver)};
}

vizuzaror_base::Task<CrateResult<void>> ConnectionLoopH3ResponseSender::send_header(
    HeaderItem header) {
    auto slot = co_await header_sender->write();
    if (!*slot)
        co_return std::unexpected(CrateError::from_str(VIZ_POS_MSG("header sender empty"))
                                      .str_back(vizuzaror_base::option_empty_text(
                                          "Option<oneshot::Sender<Vec<(Vec<u8>, Vec<u8>)>>>")));
    auto sent = (*slot)->send(std::move(header));
    // Emptied even when the send failed, so a second call gets the "header sender empty" error
    // instead of using a spent sender.
    slot->reset();
    if (!sent) co_return std::unexpected(VIZ_ERR("header send error"));
    co_return CrateResult<void>();
}

namespace {

CrateError body_send_error(const std::string& size) {
    return VIZ_ERR("body send error, body size: " + size);
}

}  // namespace

CrateResult<void> ConnectionLoopH3ResponseSender::send_body(vudo_web_client::BodyItem chunk) {
    auto pushed = body_sender->push(std::move(chunk));
    if (pushed) return {};
    // A failed push hands the item back, which lets the error name what was not sent: "Err",
    // "None", or "Some(1200)" for a chunk of 1200 bytes.
    const vudo_web_client::BodyItem& back = pushed.error();
    // Checked from the outside in, as each dereference needs the layer around it to hold a value.
    if (!back) return std::unexpected(body_send_error("Err"));
    if (!*back) return std::unexpected(body_send_error("None"));
    return std::unexpected(body_send_error(fmt::format("Some({})", (*back)->size())));
}

CrateResult<void> ConnectionLoopH3ResponseSender::send_body_bytes(
    std::span<const std::uint8_t> bytes) {
    if (body_sender->push_bytes(bytes)) return {};
    // The bytes still belong to the caller, so the size comes straight from the span.
    return std::unexpected(body_send_error(fmt::format("Some({})", bytes.size())));
}

}  // namespace vudo_udp_proto
