#pragma once
// Short names of the hub packet, the envelope and the command indexes that the tests use.

#include "proto_google_orrin/command/command_data_to_target.msg.hpp"
#include "proto_google_orrin/command/module_electron/command_to_module_electron.msg.hpp"
#include "proto_google_orrin/command/module_face_b/command_to_module_b_face.msg.hpp"
#include "proto_google_orrin/command/module_face_u/command_to_module_u_face.msg.hpp"
#include "proto_google_orrin/command/module_live_tencent/command_to_module_tencent_live.msg.hpp"
#include "proto_google_orrin/command/module_live_vidoz/command_to_module_vidoz_live.msg.hpp"
#include "proto_google_orrin/command/module_private_storage/command_to_module_private_storage.msg.hpp"
#include "proto_google_orrin/command/module_server/command_to_module_server.msg.hpp"
#include "proto_google_orrin/web_socket/proto_packet_data.msg.hpp"
#include "schema_types.hpp"

namespace proto_test {

namespace pd = vgp::web_socket::proto_packet_data;
namespace env = vgp::command::command_data_to_target;
namespace native = vgp::command::module_native::command_to_module_native;

using ProtoPacketData = pd::ProtoPacketData;
using CommandDataToTarget = env::CommandDataToTarget;
using ToTargetEitherData = env::command_data_to_target::ToTargetEitherData;
namespace alt = env::command_data_to_target::to_target_either_data;
namespace dest = pd::proto_packet_data::destination;

}  // namespace proto_test
