#pragma once
// The cache name that an image request should get, made by outside tools: protoc encodes the
// request's text form and sha256sum digests the bytes. The test target defines VIRAV_PROTOC and
// VIRAV_PROTO_ROOT.

#include <string>

#include "outside_tool.hpp"

namespace test_support {

inline std::string sha256_of_protoc_image_request(const std::string& text) {
    const auto listed = outside_tool::run(
        std::string(VIRAV_PROTOC) +
            " --encode=generic_shared.defined_ident.image_proto_request_data.ImageProtoRequestData"
            " -I" +
            VIRAV_PROTO_ROOT +
            " proto_google_orrin/generic_shared/defined_ident/image_proto_request_data.proto"
            " | sha256sum",
        text);
    return listed ? listed->substr(0, 64) : "protoc failed";
}

}  // namespace test_support
