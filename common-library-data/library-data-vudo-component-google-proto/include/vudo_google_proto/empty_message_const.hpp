#pragma once
// The shared answer text to a request that carries the no-data alternative.

#include <string>

namespace vudo_google_proto {

struct ProtoEmptyMessageConst {
    static std::string empty_error_string() { return "empty message not support"; }
};

}  // namespace vudo_google_proto
