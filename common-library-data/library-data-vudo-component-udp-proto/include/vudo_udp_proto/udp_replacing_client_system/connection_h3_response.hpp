#pragma once
// The requester's side of one HTTP/3 response of the own client: the status check, the announced
// length and the body chunk by chunk. The body is complete only at its stream's FIN, and then
// only when it matches a content-length the header announced; a reset, a connection closed or
// lost and a body off its length are errors of next_chunk_byte, never the end.

#include <cstdint>
#include <optional>
#include <vector>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_udp_proto/udp_replacing_client_system/connection_h3_key.hpp"
#include "vudo_udp_proto/udp_replacing_client_system/connection_loop_h3_response_receiver.hpp"
#include "vudo_udp_proto/udp_replacing_client_system/trait_stream_response.hpp"

namespace vudo_udp_proto {

class ConnectionH3Response final : public TraitStreamHeaderContentSize, public TraitStreamResponse {
  public:
    ConnectionH3Response(ConnectionH3Key key, ConnectionLoopH3ResponseReceiver receiver)
        : connection_key(std::move(key)), response_receiver(std::move(receiver)) {}

    ConnectionH3Key connection_key;
    ConnectionLoopH3ResponseReceiver response_receiver;

    // True for a status in 200..=299, false for another number; an error when the header cannot
    // be read, has no ":status" or the status is no number.
    vizuzaror_base::Task<vizuzaror_base::CrateResult<bool>> header_status_success();

    vizuzaror_base::BoxFuture<std::optional<std::uint64_t>> header_content_size() override;
    vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<std::optional<std::vector<std::uint8_t>>>>
    next_chunk_byte() override;
    void give_back_chunk(std::vector<std::uint8_t> chunk) override;

    // A decimal number with an optional "+", white space around it, at most 64 bits.
    static std::optional<std::uint64_t> parse_number(std::string_view text);

  private:
    vizuzaror_base::Task<vizuzaror_base::CrateResult<std::optional<std::uint64_t>>>
    content_length();
    vizuzaror_base::Task<vizuzaror_base::CrateResult<std::optional<std::vector<std::uint8_t>>>>
    next_chunk();

    std::uint64_t received_ = 0;
    bool ended_ = false;
};

}  // namespace vudo_udp_proto
