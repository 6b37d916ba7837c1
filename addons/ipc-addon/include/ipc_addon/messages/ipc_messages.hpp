#pragma once
// The names of the add-on's earlier message set (proto/proto_ipc_addon/): its packet and
// identity, the envelope, the launch answer, the Pepper parameters and the build description.

#include "proto_ipc_addon/business/proto_build_target_info.msg.hpp"
#include "proto_ipc_addon/business/service_parameter.msg.hpp"
#include "proto_ipc_addon/web_socket/proto_client_info.msg.hpp"

namespace ipc_addon {

namespace earlier = ::vudo_google_proto::ipc_addon;

using IpcClientInfo = earlier::web_socket::proto_client_info::ProtoClientInfo;
using IpcBuildTargetInfo = earlier::business::proto_build_target_info::ProtoBuildTargetInfo;
using IpcServiceParameterResponse = earlier::business::service_parameter::ServiceParameterResponse;
using IpcPepperParameterRequest = earlier::business::service_parameter::PepperParameterRequest;
using IpcLogLevelMessage = earlier::business::service_parameter::LogLevelMessage;

// The client types of the earlier set.
inline constexpr std::int32_t kVidozTencentLiveFaceCollector = 0;
inline constexpr std::int32_t kVideoRenderWebpage = 1;
inline constexpr std::int32_t kElectronBrowserExt = 2;

}  // namespace ipc_addon
