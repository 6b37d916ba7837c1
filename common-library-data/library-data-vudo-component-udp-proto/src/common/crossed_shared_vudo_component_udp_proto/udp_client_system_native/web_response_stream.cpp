#include "vudo_udp_proto/udp_client_system_native/web_response_stream.hpp"

#include <fmt/format.h>

#include "vizuzaror_base/logging/log_macros.hpp"
#include "vudo_udp_proto/udp_replacing_client_system/connection_h3_response.hpp"

namespace vudo_udp_proto {

using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;

std::expected<std::uint64_t, std::string> WebResponseStream::content_length() const {
    const std::optional<std::string> value = response_.header_first("content-length");
    if (!value)
        return std::unexpected(
            VIZ_POS_MSG("content-length not found in header: " + response_.header_map_debug(true)));
    for (const char c : *value)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e)
            return std::unexpected(VIZ_POS_MSG("to str error: ToStrError { _priv: () }"));
    const bool plain = !value->empty() &&
                       value->find_first_not_of("+0123456789") == std::string::npos &&
                       value->find('+', 1) == std::string::npos;
    const auto number = plain ? ConnectionH3Response::parse_number(*value) : std::nullopt;
    if (!number)
        return std::unexpected(
            VIZ_POS_MSG("usize from str error: ParseIntError { kind: InvalidDigit }, " + *value +
                        ", header: " + response_.header_map_debug(true)));
    return *number;
}

vizuzaror_base::BoxFuture<std::optional<std::uint64_t>> WebResponseStream::header_content_size() {
    return vizuzaror_base::box_future(
        [](WebResponseStream* self) -> Task<std::optional<std::uint64_t>> {
            auto length = self->content_length();
            if (length) co_return *length;
            VIZ_LOG_ERROR("content size error: {}",
                          vizuzaror_base::CrateError::from_str(length.error()).detailed());
            co_return std::nullopt;
        }(this));
}

Task<CrateResult<std::optional<std::vector<std::uint8_t>>>> WebResponseStream::next_chunk() {
    auto piece = co_await response_.next_body();
    if (!piece) co_return std::unexpected(VIZ_ERR(piece.error().m_debug_text));
    if (*piece) {
        received_ += (*piece)->size();
        co_return std::move(*piece);
    }
    // The end: complete only with as many bytes as an announced length says.
    if (auto length = content_length(); length && *length != received_)
        co_return std::unexpected(VIZ_ERR(
            fmt::format("body size error: the body ended after {} bytes, content-length: {}",
                        received_, *length)));
    co_return std::optional<std::vector<std::uint8_t>>();
}

vizuzaror_base::BoxFuture<CrateResult<std::optional<std::vector<std::uint8_t>>>>
WebResponseStream::next_chunk_byte() {
    return vizuzaror_base::box_future(next_chunk());
}

void WebResponseStream::give_back_chunk(std::vector<std::uint8_t> chunk) {
    response_.give_back(std::move(chunk));
}

}  // namespace vudo_udp_proto
