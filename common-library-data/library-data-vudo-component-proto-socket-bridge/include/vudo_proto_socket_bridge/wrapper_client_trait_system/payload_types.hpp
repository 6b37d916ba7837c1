#pragma once
// Short names for the command-set messages that the wrappers hold, the command envelope and the
// module messages that carry some of them inside the envelope.

#include "proto_google_orrin/command/command_data_to_target.msg.hpp"
#include "proto_google_orrin/command/module_live_generic/to_generic_live_client/command_to_generic_live_client.msg.hpp"
#include "proto_google_orrin/command/module_native/to_electron_main/command_to_electron_main.msg.hpp"
#include "proto_google_orrin/command/module_native/to_service_manager/command_to_service_manager.msg.hpp"
#include "proto_google_orrin/command/module_native/to_udp_client/command_to_udp_client.msg.hpp"
#include "proto_google_orrin/command/module_verez_socket/to_verez_client/command_to_verez_client.msg.hpp"
#include "proto_google_orrin/command/module_verez_socket/to_verez_service/command_to_verez_service.msg.hpp"
#include "proto_google_orrin/web_socket/proto_client_info.msg.hpp"

namespace vudo_proto_socket_bridge {

namespace proto_command = ::vudo_google_proto::command;

// The arguments are names (a namespace path and two type names), which take no parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define VUDO_BRIDGE_PAYLOADS(space, request, response) \
    using request = proto_command::space::request;     \
    using response = proto_command::space::response;
// NOLINTEND(bugprone-macro-parentheses)
VUDO_BRIDGE_PAYLOADS(module_server::to_server::command_to_server, CommandToServerRequest,
                     CommandToServerResponse)
VUDO_BRIDGE_PAYLOADS(module_live_vidoz::to_vidoz_live_client::command_to_vidoz_live_client,
                     CommandToVidozLiveClientRequest, CommandToVidozLiveClientResponse)
VUDO_BRIDGE_PAYLOADS(module_live_vidoz::to_vidoz_live_render::command_to_vidoz_live_render,
                     CommandToVidozLiveRenderRequest, CommandToVidozLiveRenderResponse)
VUDO_BRIDGE_PAYLOADS(module_live_tencent::to_tencent_live_client::command_to_tencent_live_client,
                     CommandToTencentLiveClientRequest, CommandToTencentLiveClientResponse)
VUDO_BRIDGE_PAYLOADS(module_live_tencent::to_tencent_live_render::command_to_tencent_live_render,
                     CommandToTencentLiveRenderRequest, CommandToTencentLiveRenderResponse)
VUDO_BRIDGE_PAYLOADS(module_face_u::to_u_face_native::command_to_u_face_native,
                     CommandToUFaceNativeRequest, CommandToUFaceNativeResponse)
VUDO_BRIDGE_PAYLOADS(module_face_b::to_b_face_native::command_to_b_face_native,
                     CommandToBFaceNativeRequest, CommandToBFaceNativeResponse)
VUDO_BRIDGE_PAYLOADS(module_face_t::to_t_face_native::command_to_t_face_native,
                     CommandToTFaceNativeRequest, CommandToTFaceNativeResponse)
VUDO_BRIDGE_PAYLOADS(module_live_generic::command_to_module_live_generic,
                     CommandToZgoLiveClientRequest, CommandToZgoLiveClientResponse)
VUDO_BRIDGE_PAYLOADS(module_live_generic::command_to_module_live_generic,
                     CommandToZgoLiveRenderRequest, CommandToZgoLiveRenderResponse)
VUDO_BRIDGE_PAYLOADS(module_live_generic::command_to_module_live_generic,
                     CommandToVolcanoLiveClientRequest, CommandToVolcanoLiveClientResponse)
VUDO_BRIDGE_PAYLOADS(module_live_generic::command_to_module_live_generic,
                     CommandToVolcanoLiveRenderRequest, CommandToVolcanoLiveRenderResponse)
VUDO_BRIDGE_PAYLOADS(module_live_generic::command_to_module_live_generic,
                     CommandToGenericTencentLiveClientRequest,
                     CommandToGenericTencentLiveClientResponse)
VUDO_BRIDGE_PAYLOADS(module_live_generic::command_to_module_live_generic,
                     CommandToGenericTencentLiveRenderRequest,
                     CommandToGenericTencentLiveRenderResponse)
VUDO_BRIDGE_PAYLOADS(
    module_live_custom_private::to_shared_memory_client::command_to_shared_memory_client,
    CommandToSharedMemoryClientRequest, CommandToSharedMemoryClientResponse)
VUDO_BRIDGE_PAYLOADS(module_native::to_service_manager::command_to_service_manager,
                     CommandToServiceManagerRequest, CommandToServiceManagerResponse)
VUDO_BRIDGE_PAYLOADS(module_native::to_udp_client::command_to_udp_client, CommandToUdpClientRequest,
                     CommandToUdpClientResponse)
VUDO_BRIDGE_PAYLOADS(module_native::to_electron_main::command_to_electron_main,
                     CommandToElectronMainRequest, CommandToElectronMainResponse)
VUDO_BRIDGE_PAYLOADS(module_electron::to_electron_browser::command_to_electron_browser,
                     CommandToElectronBrowserRequest, CommandToElectronBrowserResponse)
VUDO_BRIDGE_PAYLOADS(module_verez_socket::to_verez_client::command_to_verez_client,
                     CommandToVerezClientRequest, CommandToVerezClientResponse)
VUDO_BRIDGE_PAYLOADS(module_verez_socket::to_verez_service::command_to_verez_service,
                     CommandToVerezServiceRequest, CommandToVerezServiceResponse)
#undef VUDO_BRIDGE_PAYLOADS

using CommandToGenericLiveClientResponse = proto_command::module_live_generic::
    to_generic_live_client::command_to_generic_live_client::CommandToGenericLiveClientResponse;
using ProtoClientInfo = ::vudo_google_proto::web_socket::proto_client_info::ProtoClientInfo;

// The envelope, its choice and its alternatives.
using CommandDataToTarget = proto_command::command_data_to_target::CommandDataToTarget;
using ToTargetEitherData =
    proto_command::command_data_to_target::command_data_to_target::ToTargetEitherData;
namespace envelope =
    proto_command::command_data_to_target::command_data_to_target::to_target_either_data;

// The module messages, each with the namespace of its choice's alternatives.
using CommandToModuleTFace =
    proto_command::module_face_t::command_to_module_t_face::CommandToModuleTFace;
namespace module_t_face = proto_command::module_face_t::command_to_module_t_face::
    command_to_module_t_face::to_t_face_module_target_either_data;
using CommandToModuleNative =
    proto_command::module_native::command_to_module_native::CommandToModuleNative;
namespace module_native = proto_command::module_native::command_to_module_native::
    command_to_module_native::to_native_module_target_either_data;
using CommandToModuleLiveGenericZgo = proto_command::module_live_generic::
    command_to_module_live_generic::CommandToModuleLiveGenericZgo;
namespace module_zgo = proto_command::module_live_generic::command_to_module_live_generic::
    command_to_module_live_generic_zgo::to_live_zgo_module_target_either_data;
using CommandToModuleLiveGenericVolcano = proto_command::module_live_generic::
    command_to_module_live_generic::CommandToModuleLiveGenericVolcano;
namespace module_volcano = proto_command::module_live_generic::command_to_module_live_generic::
    command_to_module_live_generic_volcano::to_live_volcano_module_target_either_data;
using CommandToModuleLiveGenericTencent = proto_command::module_live_generic::
    command_to_module_live_generic::CommandToModuleLiveGenericTencent;
namespace module_generic_tencent =
    proto_command::module_live_generic::command_to_module_live_generic::
        command_to_module_live_generic_tencent::to_live_generic_tencent_module_target_either_data;
using CommandToModuleLiveCustomPrivate = proto_command::module_live_custom_private::
    command_to_module_live_custom_private::CommandToModuleLiveCustomPrivate;
namespace module_custom_private =
    proto_command::module_live_custom_private::command_to_module_live_custom_private::
        command_to_module_live_custom_private::to_custom_module_either_target_data;
using CommandToModuleVerezSocket =
    proto_command::module_verez_socket::command_to_module_verez_socket::CommandToModuleVerezSocket;
namespace module_verez = proto_command::module_verez_socket::command_to_module_verez_socket::
    command_to_module_verez_socket::to_verez_socket_module_target_either_data;

}  // namespace vudo_proto_socket_bridge
