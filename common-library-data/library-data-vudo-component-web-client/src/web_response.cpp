/*
 * The reader's side of a transfer: it copies the head once, then takes body pieces from the shared
 * buffer under the transfer's mutex. Taking pieces can let a held transfer go on, and dropping the
 * response early abandons it; both calls go to the driver after the mutex is released.
 */
#include "vudo_web_client/web_response.hpp"

#include "vizuzaror_base/values/ascii_case.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vudo_web_client/web_redaction.hpp"
#include "web_transfer.hpp"

namespace vudo_web_client {

WebResponse::WebResponse(std::shared_ptr<detail::WebTransfer> transfer)
    : transfer_(std::move(transfer)) {
    std::lock_guard lock(transfer_->mutex);
    status_ = transfer_->status;
    headers_ = transfer_->headers;
}

WebResponse::~WebResponse() {
    // A moved-from response holds no transfer, so there is nothing to end.
    if (!transfer_) return;
    bool finished = false;
    {
        std::lock_guard lock(transfer_->mutex);
        finished = transfer_->finished;
    }
    if (!finished) transfer_->driver->abandon(transfer_);
}

std::optional<std::string> WebResponse::header_first(std::string_view name) const {
    for (const auto& [field, value] : headers_)
        if (vizuzaror_base::ascii_lower_equal(field, name)) return value;
    return std::nullopt;
}

std::string WebResponse::header_map_debug(bool pretty) const {
    return WebRedaction::header_map_debug(headers_, pretty);
}

void WebResponse::give_back(std::vector<std::uint8_t> piece) {
    transfer_->give_back(std::move(piece));
}

std::uint64_t WebResponse::body_taken() const {
    std::lock_guard lock(transfer_->mutex);
    // Bytes received less those still buffered: 10 MiB received with 3 MiB waiting gives 7 MiB.
    return transfer_->received - transfer_->body_bytes;
}

vizuzaror_base::Poll<std::expected<std::optional<std::vector<std::uint8_t>>, WebGetFailure>>
WebResponse::NextBody::poll(vizuzaror_base::Context& cx) {
    using Out = std::expected<std::optional<std::vector<std::uint8_t>>, WebGetFailure>;
    bool resume = false;
    std::optional<Out> out;
    {
        // Declared before the lock so that it is destroyed after it: the old waker is dropped with
        // the mutex free.
        vizuzaror_base::Waker replaced;
        std::lock_guard lock(transfer_->mutex);
        // Buffered body comes before the end or a failure, so pieces that arrived before a failure
        // are still delivered.
        if (!transfer_->body.empty()) {
            // The piece itself: the reader gives it back (give_back) once done with it.
            transfer_->body_bytes -= transfer_->body.front().size();
            out.emplace(std::move(transfer_->body.front()));
            transfer_->body.pop_front();
            // With eight full 1 MiB pieces buffered, the fourth take leaves 4 MiB and asks the
            // driver to go on.
            resume = transfer_->paused &&
                     transfer_->body_bytes <= detail::WebTransfer::kBodyBufferBytes / 2;
        } else if (transfer_->finished) {
            // A whole end gives an empty optional. A failure also tells whether a status had
            // arrived, as status stays 0 until then.
            if (!transfer_->failed)
                out.emplace(std::nullopt);
            else
                out.emplace(
                    std::unexpected(WebGetFailure{transfer_->status != 0, transfer_->failure}));
        } else {
            if (!transfer_->waker.will_wake(cx.waker()))
                replaced = std::exchange(transfer_->waker, cx.waker());
            return vizuzaror_base::kPending;
        }
    }
    if (resume) transfer_->driver->resume(transfer_);
    return std::move(*out);
}

}  // namespace vudo_web_client
