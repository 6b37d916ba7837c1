#include "vudo_udp_proto/udp_replacing_client_system/connection_h3_response.hpp"

#include <fmt/format.h>

#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/values/ascii_case.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/utf8_text.hpp"

namespace vudo_udp_proto {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;

namespace {

std::string decoded(const std::vector<std::uint8_t>& bytes) {
    return vizuzaror_base::utf8_lossy(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

CrateError parse_error(const std::string& position, const std::string& value) {
    return CrateError::from_str(
        position + ", header parse error: ParseIntError { kind: InvalidDigit }, " + value);
}

}  // namespace

std::optional<std::uint64_t> ConnectionH3Response::parse_number(std::string_view text) {
    text = vizuzaror_base::trim_white_space(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

Task<CrateResult<bool>> ConnectionH3Response::header_status_success() {
    auto headers = co_await response_receiver.read_header();
    if (!headers) co_return std::unexpected(std::move(headers.error()));
    for (const auto& header : *headers) {
        if (std::string_view(reinterpret_cast<const char*>(header.m_name.data()),
                             header.m_name.size()) != ":status")
            continue;
        const std::string value = decoded(header.m_value);
        const auto status = parse_number(value);
        if (!status) co_return std::unexpected(parse_error(VIZ_POS(), value));
        co_return *status - 200 < 100;
    }
    co_return std::unexpected(
        CrateError::from_str(VIZ_POS_MSG("status not found"))
            .str_back(vizuzaror_base::option_empty_text("Option<&(Vec<u8>, Vec<u8>)>")));
}

Task<CrateResult<std::optional<std::uint64_t>>> ConnectionH3Response::content_length() {
    auto headers = co_await response_receiver.read_header();
    if (!headers) co_return std::unexpected(std::move(headers.error()));
    for (const auto& header : *headers) {
        const std::string name =
            vizuzaror_base::ascii_lower(vizuzaror_base::trim_white_space(decoded(header.m_name)));
        if (name != "content-length") continue;
        const std::string value = decoded(header.m_value);
        const auto length = parse_number(value);
        if (!length) co_return std::unexpected(parse_error(VIZ_POS(), value));
        co_return length;
    }
    co_return std::optional<std::uint64_t>();
}

vizuzaror_base::BoxFuture<std::optional<std::uint64_t>>
ConnectionH3Response::header_content_size() {
    return vizuzaror_base::box_future(
        [](ConnectionH3Response* self) -> Task<std::optional<std::uint64_t>> {
            auto length = co_await self->content_length();
            if (!length) {
                VIZ_LOG_ERROR("read header error: {}", length.error().compact());
                co_return std::nullopt;
            }
            if (!*length) {
                VIZ_LOG_ERROR("{}", VIZ_ERR("not found header content-length").compact());
                co_return std::nullopt;
            }
            co_return *length;
        }(this));
}

Task<CrateResult<std::optional<std::vector<std::uint8_t>>>> ConnectionH3Response::next_chunk() {
    if (ended_) co_return std::optional<std::vector<std::uint8_t>>();
    auto length = co_await content_length();
    if (!length) co_return std::unexpected(std::move(length.error()));
    auto item = co_await response_receiver.next_body_item();
    if (!item)
        co_return std::unexpected(VIZ_ERR(fmt::format(
            "body receive error: the stream's sender went away after {} bytes", received_)));
    if (!*item) co_return std::unexpected(std::move(item->error()));
    if (!**item) {
        if (*length && **length != received_)
            co_return std::unexpected(VIZ_ERR(
                fmt::format("body size error: the body ended after {} bytes, content-length: {}",
                            received_, **length)));
        ended_ = true;
        co_return std::optional<std::vector<std::uint8_t>>();
    }
    received_ += (**item)->size();
    if (*length && received_ > **length)
        co_return std::unexpected(VIZ_ERR(fmt::format(
            "body size error: {} bytes received, content-length: {}", received_, **length)));
    co_return std::move(**item);
}

vizuzaror_base::BoxFuture<CrateResult<std::optional<std::vector<std::uint8_t>>>>
ConnectionH3Response::next_chunk_byte() {
    return vizuzaror_base::box_future(next_chunk());
}

void ConnectionH3Response::give_back_chunk(std::vector<std::uint8_t> chunk) {
    response_receiver.give_back(std::move(chunk));
}

}  // namespace vudo_udp_proto
