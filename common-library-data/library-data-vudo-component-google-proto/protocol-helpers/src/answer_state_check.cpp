#include "vudo_proto_helpers/answer_state_check.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

namespace vudo_proto_helpers {

using vizuzaror_base::CrateResult;
using vudo_google_proto::WireReader;
using vudo_google_proto::WireType;

namespace {

struct HeldMember {
    std::uint32_t number = 0;
    // Every body of the member since it last replaced another one: they merge into one value.
    std::vector<std::span<const std::uint8_t>> bodies;
};

// The member of `numbers` that the message bytes hold in the end, by oneof rules: a member read
// twice merges, another member replaces it.
CrateResult<std::optional<HeldMember>> held_member(std::span<const std::uint8_t> bytes,
                                                   std::initializer_list<std::uint32_t> numbers) {
    std::optional<HeldMember> held;
    WireReader reader(bytes);
    while (reader.remaining() > 0) {
        std::uint32_t tag = 0;
        WireType type{};
        if (auto st = reader.read_key(tag, type); !st)
            return std::unexpected(VIZ_ERR(st.error().text()));
        const bool member = std::find(numbers.begin(), numbers.end(), tag) != numbers.end();
        if (!member || type != WireType::LengthDelimited) {
            if (auto st = reader.skip_field(type, tag, vudo_google_proto::kRecursionLimit); !st)
                return std::unexpected(VIZ_ERR(st.error().text()));
            continue;
        }
        std::span<const std::uint8_t> body;
        if (auto st = reader.read_delimited(body); !st)
            return std::unexpected(VIZ_ERR(st.error().text()));
        if (!held || held->number != tag) held = HeldMember{tag, {}};
        held->bodies.push_back(body);
    }
    return held;
}

}  // namespace

CrateResult<AnsweredState> AnswerStateCheck::answered_state(
    std::span<const std::uint8_t> bytes, std::initializer_list<std::uint32_t> commands,
    std::initializer_list<std::uint32_t> states) {
    auto command = held_member(bytes, commands);
    if (!command) return std::unexpected(std::move(command.error()));
    if (!*command) return std::unexpected(VIZ_ERR(std::string("answer without a command member")));
    std::optional<std::uint32_t> state;
    for (const auto body : (*command)->bodies) {
        auto inner = held_member(body, states);
        if (!inner) return std::unexpected(std::move(inner.error()));
        if (*inner) state = (*inner)->number;
    }
    if (!state) {
        return std::unexpected(VIZ_ERR(fmt::format(
            "answer of command {} without a success or failure member", (*command)->number)));
    }
    return AnsweredState{(*command)->number, *state};
}

CrateResult<CommandToSharedMemoryClientResponse> SharedMemoryClientResponseMethod::decode_answered(
    std::span<const std::uint8_t> bytes) {
    auto response = CommandToSharedMemoryClientResponse::decode(bytes);
    if (!response) return response;
    auto state = AnswerStateCheck::answered_state(bytes, {10, 11, 12, 13}, {1, 2});
    if (!state) {
        return std::unexpected(
            std::move(state.error())
                .str_back(
                    VIZ_POS_MSG(std::string(CommandToSharedMemoryClientResponse::kStructName) +
                                " holds no answer")));
    }
    return response;
}

}  // namespace vudo_proto_helpers
