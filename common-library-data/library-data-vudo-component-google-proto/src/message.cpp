#include "vudo_google_proto/message.hpp"

namespace vudo_google_proto {

CrateResult<void> read_message_json(const Json& j, void* m, JsonReadInto read) {
    if (auto st = read(j, m); !st) return std::unexpected(CrateError::from_str(st.error().text()));
    return {};
}

CrateResult<void> read_message_json_text(std::string_view text, void* m, JsonReadInto read) {
    auto j = parse_json_text(text);
    if (!j) return std::unexpected(CrateError::from_str(j.error().text()));
    if (auto st = read(*j, m); !st)
        return std::unexpected(CrateError::from_str(st.error().placed_in(text, *j).text()));
    return {};
}

CrateResult<void> read_message_compact(std::span<const std::uint8_t> bytes, void* m,
                                       CompactReadInto read) {
    CompactReader r(bytes);
    if (auto st = read(r, m, kRecursionLimit); !st)
        return std::unexpected(CrateError::from_str(st.error()));
    return {};
}

}  // namespace vudo_google_proto
