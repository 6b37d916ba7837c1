#pragma once
// Short names of the generated types that the tests use.

#include "proto_google_orrin/business/information/live_index_message.msg.hpp"
#include "proto_google_orrin/business/information/ship_element_vector.msg.hpp"
#include "proto_google_orrin/business/information/system_proto_info.msg.hpp"
#include "proto_google_orrin/business/shared_memory_proto/image_png_buffer_array_with_ident.msg.hpp"
#include "proto_google_orrin/business/shared_memory_proto/shared_memory_alloc_result.msg.hpp"
#include "proto_google_orrin/command/command_data_to_target.msg.hpp"
#include "proto_google_orrin/command/module_electron/command_to_module_electron.msg.hpp"
#include "proto_google_orrin/command/module_face_b/command_to_module_b_face.msg.hpp"
#include "proto_google_orrin/command/module_face_u/command_to_module_u_face.msg.hpp"
#include "proto_google_orrin/command/module_live_tencent/command_to_module_tencent_live.msg.hpp"
#include "proto_google_orrin/command/module_live_vidoz/command_to_module_vidoz_live.msg.hpp"
#include "proto_google_orrin/command/module_private_storage/command_to_module_private_storage.msg.hpp"
#include "proto_google_orrin/command/module_server/command_to_module_server.msg.hpp"
#include "proto_google_orrin/generic_shared/defined_ident/image_proto_request_data.msg.hpp"
#include "proto_google_orrin/generic_shared/defined_ident/process_enabled_info.msg.hpp"
#include "proto_google_orrin/generic_shared/defined_window_option/face_version_config.msg.hpp"
#include "proto_google_orrin/generic_shared/module_message_shared/tuple_vector_message.msg.hpp"
#include "proto_google_orrin/web_socket/proto_packet_data.msg.hpp"
#include "proto_google_orrin/web_socket/proto_server_info.msg.hpp"
#include "proto_test/codec_cases.msg.hpp"

namespace proto_test {

namespace vgp = ::vudo_google_proto;
namespace ci = vgp::web_socket::proto_client_info;
namespace si = vgp::web_socket::proto_server_info;
namespace ri = vgp::web_socket::proto_remote_info;
namespace pd = vgp::web_socket::proto_packet_data;
namespace env = vgp::command::command_data_to_target;
namespace srv = vgp::command::module_server::to_server::command_to_server;
namespace native = vgp::command::module_native::command_to_module_native;
namespace smi = vgp::generic_shared::defined_ident::proto_shared_memory_ident;
namespace addr = vgp::generic_shared::module_data_address;
namespace cases = vgp::proto_test::codec_cases;

using ProtoClientInfo = ci::ProtoClientInfo;
using ProtoClientType = ci::proto_client_info::ProtoClientType;
using ProtoRemoteInfo = ri::ProtoRemoteInfo;
using ListeningPortInfo = si::proto_server_info::ListeningPortInfo;
using ProtoPacketData = pd::ProtoPacketData;
using CommandDataToTarget = env::CommandDataToTarget;
using ToTargetEitherData = env::command_data_to_target::ToTargetEitherData;
namespace alt = env::command_data_to_target::to_target_either_data;
namespace dest = pd::proto_packet_data::destination;
namespace port = si::proto_server_info::listening_port_info::port_info_either_data_enum;
using ProtoSharedMemoryIdent = smi::ProtoSharedMemoryIdent;

}  // namespace proto_test
