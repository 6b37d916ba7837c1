/*
 * Joins a header and its items into the bytes of one envelope.
 */
#include "envelope.hpp"

namespace sentry_standin {

std::string serialize_envelope(const nlohmann::ordered_json& header,
                               const std::vector<EnvelopeItem>& items) {
    std::string out = header.dump() + "\n";
    for (const auto& item : items) {
        nlohmann::ordered_json item_header = item.header;
        // Set on a copy, so the caller's header stays unchanged; the count is in bytes.
        item_header["length"] = item.payload.size();
        out += item_header.dump() + "\n";
        out += item.payload;
        out += "\n";
    }
    return out;
}

}  // namespace sentry_standin
