#pragma once
// The stream interfaces over a response of the web client (TCP or HTTP/3 only): the announced
// length (failures logged, nothing given) and the body piece by piece. The body is complete only
// when the client reports the transfer complete and, with a content-length, the bytes equal it.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "vizuzaror_base/async/task.hpp"
#include "vudo_udp_proto/udp_replacing_client_system/trait_stream_response.hpp"
#include "vudo_web_client/web_response.hpp"

namespace vudo_udp_proto {

class WebResponseStream final : public TraitStreamHeaderContentSize, public TraitStreamResponse {
  public:
    explicit WebResponseStream(vudo_web_client::WebResponse response)
        : response_(std::move(response)) {}

    vizuzaror_base::BoxFuture<std::optional<std::uint64_t>> header_content_size() override;
    vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<std::optional<std::vector<std::uint8_t>>>>
    next_chunk_byte() override;
    // The chunk goes back to the transfer's pieces.
    void give_back_chunk(std::vector<std::uint8_t> chunk) override;

    // The content-length's value, or the text of why there is none.
    std::expected<std::uint64_t, std::string> content_length() const;

  private:
    vizuzaror_base::Task<vizuzaror_base::CrateResult<std::optional<std::vector<std::uint8_t>>>>
    next_chunk();

    vudo_web_client::WebResponse response_;
    std::uint64_t received_ = 0;
};

}  // namespace vudo_udp_proto
