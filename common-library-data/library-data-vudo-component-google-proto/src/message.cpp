/*
 * Fills a message, passed as an untyped pointer, from JSON, JSON text or compact bytes through the
 * read function that the input struct carries. The casts are unchecked, so each input must be of
 * the type its function expects.
 */
#include "vudo_google_proto/message.hpp"

namespace vudo_google_proto {

CrateResult<void> fill_from_json(void* m, const void* input) {
    const auto& in = *static_cast<const JsonInput*>(input);
    if (auto st = in.read(*in.json, m); !st)
        return std::unexpected(CrateError::from_str(st.error().text()));
    return {};
}

CrateResult<void> fill_from_json_text(void* m, const void* input) {
    const auto& in = *static_cast<const JsonTextInput*>(input);
    auto j = parse_json_text(in.text);
    if (!j) return std::unexpected(CrateError::from_str(j.error().text()));
    // The parsed document is still alive here, as placed_in needs to find the faulty value by its
    // address.
    if (auto st = in.read(*j, m); !st)
        return std::unexpected(CrateError::from_str(st.error().placed_in(in.text, *j).text()));
    return {};
}

CrateResult<void> fill_from_compact(void* m, const void* input) {
    const auto& in = *static_cast<const CompactInput*>(input);
    CompactReader r(in.bytes);
    if (auto st = in.read(r, m, kRecursionLimit); !st)
        return std::unexpected(CrateError::from_str(st.error()));
    return {};
}

}  // namespace vudo_google_proto
