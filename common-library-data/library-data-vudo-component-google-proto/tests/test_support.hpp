#pragma once
// Helpers of the codec tests: hexadecimal byte texts and protoc runs on the schema files.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "spaced_hex.hpp"

namespace proto_test {

// "52 03 82 4E 00" -> bytes; spaces are ignored.
std::vector<std::uint8_t> hex(std::string_view text);
// Bytes -> "52 03 82 4E 00".
inline std::string to_hex(std::span<const std::uint8_t> bytes) { return test_support::hex(bytes); }

struct ProtocResult {
    bool ok = false;
    std::string out;  // standard output (bytes for --encode, text for --decode)
    std::string err;
};

// protoc --encode / --decode of a type of the shared schema or the test schema, over all
// schema files.
ProtocResult protoc_encode(std::string_view type, std::string_view text);
ProtocResult protoc_decode(std::string_view type, std::span<const std::uint8_t> bytes);

std::vector<std::uint8_t> as_bytes(std::string_view s);
std::string read_file(const std::string& path);

}  // namespace proto_test
