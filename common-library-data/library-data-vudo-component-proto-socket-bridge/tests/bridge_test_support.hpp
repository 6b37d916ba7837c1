#pragma once
// What the bridge's tests share: protoc over the schema files, and driving a task to its end.

#include <span>
#include <string>
#include <vector>

#include "outside_tool.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"

namespace bridge_test {

// protoc's text form of the bytes as the message type, or "" when protoc refuses them.
inline std::string protoc_decode(const std::string& type, const std::string& file,
                                 std::span<const std::uint8_t> bytes) {
    return outside_tool::run(std::string("cd '") + VIRAV_PROTO_ROOT + "' && '" + VIRAV_PROTOC +
                                 "' -I. --decode=" + type + " " + file,
                             std::string(bytes.begin(), bytes.end()))
        .value_or("");
}

// protoc's bytes for a text form.
inline std::vector<std::uint8_t> protoc_encode(const std::string& type, const std::string& file,
                                               const std::string& text) {
    const std::string out =
        outside_tool::run(std::string("cd '") + VIRAV_PROTO_ROOT + "' && '" + VIRAV_PROTOC +
                              "' -I. --encode=" + type + " " + file,
                          text)
            .value_or("");
    return std::vector<std::uint8_t>(out.begin(), out.end());
}

template <class F>
auto finish(F future) {
    return vizuzaror_base::park_on_future(future);
}

}  // namespace bridge_test
