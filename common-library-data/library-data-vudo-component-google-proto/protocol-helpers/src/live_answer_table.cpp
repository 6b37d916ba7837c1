#include "vudo_proto_helpers/live_answer_table.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "vudo_google_proto/wire.hpp"

namespace vudo_proto_helpers {

using vizuzaror_base::CrateResult;

namespace {

void append_varint(std::vector<std::uint8_t>& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
}

// Field `number` of wire type 2 holding `body`.
std::vector<std::uint8_t> delimited(std::uint32_t number, std::span<const std::uint8_t> body) {
    std::vector<std::uint8_t> out;
    append_varint(out, (static_cast<std::uint64_t>(number) << 3) |
                           static_cast<std::uint8_t>(vudo_google_proto::WireType::LengthDelimited));
    append_varint(out, body.size());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace

std::optional<LiveAnswerRow> LiveAnswerCheck::row_of(std::span<const LiveAnswerRow> table,
                                                     std::uint32_t command) {
    const auto found = std::find_if(table.begin(), table.end(), [command](const LiveAnswerRow& r) {
        return r.m_command == command;
    });
    if (found == table.end()) return std::nullopt;
    return *found;
}

CrateResult<AnsweredState> LiveAnswerCheck::answered(std::span<const std::uint8_t> reply,
                                                     std::span<const LiveAnswerRow> table,
                                                     std::uint32_t command) {
    const auto row = row_of(table, command);
    if (!row) return std::unexpected(VIZ_ERR(fmt::format("no answer row for command {}", command)));
    auto state =
        AnswerStateCheck::answered_state(reply, {row->m_command}, {row->m_success, row->m_failed});
    if (!state) {
        return std::unexpected(
            std::move(state.error())
                .str_back(VIZ_POS_MSG(fmt::format("reply does not answer command {}", command))));
    }
    return state;
}

std::vector<std::uint8_t> LiveAnswerCheck::failed_reply(const LiveAnswerRow& row,
                                                        std::string_view text) {
    const auto* begin = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto reason = delimited(1, std::span<const std::uint8_t>(begin, text.size()));
    return delimited(row.m_command, delimited(row.m_failed, reason));
}

}  // namespace vudo_proto_helpers
