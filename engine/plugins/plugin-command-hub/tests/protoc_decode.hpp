#pragma once
// protoc's text form of a message given as upper-case hexadecimal bytes.

#include <string>

#include "test_support.hpp"

inline std::string protoc_decode_hex(const std::string& hex, const std::string& type,
                                     const std::string& proto_file) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    test_support::ScratchDirectory scratch;
    test_support::write_text(scratch / "message.bin", bytes);
    return test_support::run_command(std::string(VIRAV_PROTOC) + " --decode=" + type + " -I" +
                                     VIRAV_PROTO_ROOT + " " + proto_file + " < " +
                                     (scratch / "message.bin"));
}
