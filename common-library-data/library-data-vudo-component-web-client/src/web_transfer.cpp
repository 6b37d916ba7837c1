/*
 * Fills the body buffer and marks the end of a transfer. Pieces circulate: filled here, taken by
 * the reader, and returned through give_back to be filled again.
 */
#include "web_transfer.hpp"

#include <algorithm>

namespace vudo_web_client::detail {

void WebTransfer::push_body_locked(const std::uint8_t* bytes, std::size_t size) {
    // Each piece is filled up to its size and no further, so that it never grows past the
    // memory it was given.
    for (std::size_t taken = 0; taken < size;) {
        if (body.empty() || body.back().size() >= kPieceBytes) {
            if (spare.empty()) {
                body.emplace_back().reserve(kPieceBytes);
            } else {
                body.push_back(std::move(spare.back()));
                spare.pop_back();
            }
        }
        std::vector<std::uint8_t>& piece = body.back();
        // With 1,000,000 bytes in the last piece and 100,000 arriving, the first step adds 48,576
        // and the next puts 51,424 in another piece.
        const std::size_t step = std::min(size - taken, kPieceBytes - piece.size());
        piece.insert(piece.end(), bytes + taken, bytes + taken + step);
        taken += step;
    }
    body_bytes += size;
    received += size;
}

void WebTransfer::give_back(std::vector<std::uint8_t> piece) {
    // A smaller piece would have to reallocate while being refilled, so it is dropped instead of
    // kept.
    if (piece.capacity() < kPieceBytes) return;
    piece.clear();
    std::lock_guard lock(mutex);
    if (spare.size() < kSpareKept) spare.push_back(std::move(piece));
}

void WebTransfer::finish() {
    vizuzaror_base::Waker waker;
    {
        std::lock_guard lock(mutex);
        finished = true;
        // Moved out under the mutex but woken after it is released, so the woken reader does not
        // run into a lock held here.
        waker = std::move(this->waker);
    }
    waker.wake();
}

void WebTransfer::fail(std::string debug_text, bool request_unsent) {
    vizuzaror_base::Waker waker;
    {
        std::lock_guard lock(mutex);
        // The first end stands: a late failure changes neither a whole end nor an earlier
        // failure's text.
        if (finished) return;
        finished = true;
        failed = true;
        failure = std::move(debug_text);
        unsent = request_unsent;
        waker = std::move(this->waker);
    }
    waker.wake();
}

}  // namespace vudo_web_client::detail
