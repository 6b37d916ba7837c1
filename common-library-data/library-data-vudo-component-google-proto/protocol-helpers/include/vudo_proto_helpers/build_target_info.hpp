#pragma once
// The build facts that launch answers and plug-in entries report.

#include "vudo_proto_helpers/launch_types.hpp"

namespace vudo_proto_helpers {

struct AutoProtoBuildInfoMethod {
    // The schema stamp, the framework compile stamp and this build's target triple.
    static ProtoBuildTargetInfo get_compiled_time_stamp_target();
    // The stamp of the schema files.
    static std::string proto_time_stamp();
    // The compile stamp of the framework: every library of one build carries the same.
    static std::string symbol_time_stamp();
};

struct NativeBuildTargetInfoMethod {
    static NativeBuildTargetInfo from_compiled_build_info();
};

}  // namespace vudo_proto_helpers
