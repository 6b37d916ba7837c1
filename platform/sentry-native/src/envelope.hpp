#pragma once
// The envelope wire format: a header line of JSON, then each item as a header line
// {"type", "length", ...} followed by exactly `length` bytes of payload and a line feed.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sentry_standin {

struct EnvelopeItem {
    // "type" and the other item headers; "length" is added from the payload.
    nlohmann::ordered_json header;
    std::string payload;
};

std::string serialize_envelope(const nlohmann::ordered_json& header,
                               const std::vector<EnvelopeItem>& items);

}  // namespace sentry_standin
