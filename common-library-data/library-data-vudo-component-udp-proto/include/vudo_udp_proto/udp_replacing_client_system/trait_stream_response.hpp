#pragma once
// The two interfaces through which the stream writer reads a download response, whichever client
// made it: the body length the header announces, and the body chunk by chunk. Each operation is
// a boxed future that borrows the response.

#include <cstdint>
#include <optional>
#include <vector>

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"

namespace vudo_udp_proto {

class TraitStreamHeaderContentSize {
  public:
    virtual ~TraitStreamHeaderContentSize() = default;
    // The announced body length, or nothing (failures are logged).
    virtual vizuzaror_base::BoxFuture<std::optional<std::uint64_t>> header_content_size() = 0;
};

class TraitStreamResponse {
  public:
    virtual ~TraitStreamResponse() = default;
    // The next body chunk, nothing at the end of the body, or why the body cannot be complete.
    virtual vizuzaror_base::BoxFuture<
        vizuzaror_base::CrateResult<std::optional<std::vector<std::uint8_t>>>>
    next_chunk_byte() = 0;
    // A chunk that the reader is done with, for the response to fill again; a response without
    // such reuse drops it.
    virtual void give_back_chunk(std::vector<std::uint8_t> chunk) { (void)chunk; }
};

}  // namespace vudo_udp_proto
