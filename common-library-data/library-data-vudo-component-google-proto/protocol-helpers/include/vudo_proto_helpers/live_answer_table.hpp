#pragma once
// Which members answer each command of the live command sets. A command is the member of the
// set's index messages numbered after it; its response holds a success or a failure member,
// whose numbers are the command's row here. A router takes an adapter's reply only when the
// reply holds the request's command member and one of its two state members: decoding alone
// would read a reply without them as a default success.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_proto_helpers/answer_state_check.hpp"

namespace vudo_proto_helpers {

struct LiveAnswerRow {
    std::uint32_t m_command = 0;
    std::uint32_t m_success = 0;
    std::uint32_t m_failed = 0;
};

// Client commands 10 to 31 of the Tencent set; command 15 answers with 5 and 6. The diagnostic
// request 100 (`test_log_info`) is answered with no member by design and has no row.
inline constexpr std::array<LiveAnswerRow, 22> kTencentLiveClientAnswers = {{
    {10, 1, 2}, {11, 1, 2}, {12, 1, 2}, {13, 1, 2}, {14, 1, 2}, {15, 5, 6}, {16, 1, 2}, {17, 1, 2},
    {18, 1, 2}, {19, 1, 2}, {20, 1, 2}, {21, 1, 2}, {22, 1, 2}, {23, 1, 2}, {24, 1, 2}, {25, 1, 2},
    {26, 1, 2}, {27, 1, 2}, {28, 1, 2}, {29, 1, 2}, {30, 1, 2}, {31, 1, 2},
}};

// Render events 10 to 23 of the Tencent set, answered by the page.
inline constexpr std::array<LiveAnswerRow, 14> kTencentLiveRenderAnswers = {{
    {10, 1, 2},
    {11, 1, 2},
    {12, 1, 2},
    {13, 1, 2},
    {14, 1, 2},
    {15, 1, 2},
    {16, 1, 2},
    {17, 1, 2},
    {18, 1, 2},
    {19, 1, 2},
    {20, 1, 2},
    {21, 1, 2},
    {22, 1, 2},
    {23, 1, 2},
}};

// Client commands 10 to 47 of the Vidoz set; replies 27, 38 and 39 answer with 5 and 6.
inline constexpr std::array<LiveAnswerRow, 38> kVidozLiveClientAnswers = {{
    {10, 1, 2}, {11, 1, 2}, {12, 1, 2}, {13, 1, 2}, {14, 1, 2}, {15, 1, 2}, {16, 1, 2}, {17, 1, 2},
    {18, 1, 2}, {19, 1, 2}, {20, 1, 2}, {21, 1, 2}, {22, 1, 2}, {23, 1, 2}, {24, 1, 2}, {25, 1, 2},
    {26, 1, 2}, {27, 5, 6}, {28, 1, 2}, {29, 1, 2}, {30, 1, 2}, {31, 1, 2}, {32, 1, 2}, {33, 1, 2},
    {34, 1, 2}, {35, 1, 2}, {36, 1, 2}, {37, 1, 2}, {38, 5, 6}, {39, 5, 6}, {40, 1, 2}, {41, 1, 2},
    {42, 1, 2}, {43, 1, 2}, {44, 1, 2}, {45, 1, 2}, {46, 1, 2}, {47, 1, 2},
}};

// Render events 10 to 29 of the Vidoz set, answered by the page.
inline constexpr std::array<LiveAnswerRow, 20> kVidozLiveRenderAnswers = {{
    {10, 1, 2}, {11, 1, 2}, {12, 1, 2}, {13, 1, 2}, {14, 1, 2}, {15, 1, 2}, {16, 1, 2},
    {17, 1, 2}, {18, 1, 2}, {19, 1, 2}, {20, 1, 2}, {21, 1, 2}, {22, 1, 2}, {23, 1, 2},
    {24, 1, 2}, {25, 1, 2}, {26, 1, 2}, {27, 1, 2}, {28, 1, 2}, {29, 1, 2},
}};

struct LiveAnswerCheck {
    // The row of `command`, if the table has one.
    static std::optional<LiveAnswerRow> row_of(std::span<const LiveAnswerRow> table,
                                               std::uint32_t command);

    // The state that the reply's bytes hold for `command` by its row; an error names what is
    // missing (no row, no command member, or no success or failure member inside it).
    static vizuzaror_base::CrateResult<AnsweredState> answered(std::span<const std::uint8_t> reply,
                                                               std::span<const LiveAnswerRow> table,
                                                               std::uint32_t command);

    // The bytes of an index-message reply holding the row's command with its failure member,
    // whose field 1 (the reason text of every failure message) is `text`: what a requester gets
    // in place of a reply that does not answer.
    static std::vector<std::uint8_t> failed_reply(const LiveAnswerRow& row, std::string_view text);
};

}  // namespace vudo_proto_helpers
