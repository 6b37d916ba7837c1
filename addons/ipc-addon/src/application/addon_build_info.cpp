#include "ipc_addon/application/addon_build_info.hpp"

#include "vizuzaror_base/platform_constants.hpp"
#include "vudo_proto_helpers/build_target_info.hpp"

namespace ipc_addon {

IpcBuildTargetInfo addon_build_info() {
    IpcBuildTargetInfo info;
    info.proto_build_time_stamp = vudo_proto_helpers::AutoProtoBuildInfoMethod::proto_time_stamp();
    info.compiled_target_string = std::string(vizuzaror_base::kTargetTriple);
    info.compiled_time_stamp_from_binary =
        vudo_proto_helpers::AutoProtoBuildInfoMethod::symbol_time_stamp();
    return info;
}

}  // namespace ipc_addon
