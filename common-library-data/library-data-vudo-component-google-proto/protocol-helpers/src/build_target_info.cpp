#include "vudo_proto_helpers/build_target_info.hpp"

#include "crab_base/compiled_info.hpp"
#include "vizuzaror_base/platform_constants.hpp"

namespace vudo_proto_helpers {

std::string AutoProtoBuildInfoMethod::proto_time_stamp() {
    return AutoProtoBuildInfo{}.proto_time_stamp;
}

std::string AutoProtoBuildInfoMethod::symbol_time_stamp() {
    return crab_base::CompiledInfo::make_default().m_compiled_time_stamp;
}

NativeBuildTargetInfo NativeBuildTargetInfoMethod::from_compiled_build_info() {
    NativeBuildTargetInfo info;
    info.compiled_time_stamp_from_binary = AutoProtoBuildInfoMethod::symbol_time_stamp();
    info.compiled_target_string = std::string(vizuzaror_base::kTargetTriple);
    return info;
}

ProtoBuildTargetInfo AutoProtoBuildInfoMethod::get_compiled_time_stamp_target() {
    ProtoBuildTargetInfo info;
    info.proto_build_time_stamp = proto_time_stamp();
    info.compiled_time_stamp_from_binary = symbol_time_stamp();
    info.native_build_info = NativeBuildTargetInfoMethod::from_compiled_build_info();
    return info;
}

}  // namespace vudo_proto_helpers
