#pragma once
// Type-erased checks over every generated message type, looked up by protocol-buffers name.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace proto_test {

struct TypeChecks {
    std::string_view proto_name;
    // Bytes of the type's default value.
    std::function<std::vector<std::uint8_t>()> default_bytes;
    // Decodes the bytes, checks every codec's round trip of the value, and returns the
    // re-encoded bytes; a failure is reported through gtest.
    std::function<std::vector<std::uint8_t>(std::span<const std::uint8_t>)> round_trip;
};

const std::vector<TypeChecks>& all_type_checks();
const TypeChecks* find_type_checks(std::string_view proto_name);

}  // namespace proto_test
