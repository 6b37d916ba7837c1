#pragma once
// Short names of the small generated types that the tests use; the hub packet and the envelope,
// which carry every command index, are in envelope_types.hpp.

#include "proto_google_orrin/business/information/live_index_message.msg.hpp"
#include "proto_google_orrin/business/information/ship_element_vector.msg.hpp"
#include "proto_google_orrin/business/information/system_proto_info.msg.hpp"
#include "proto_google_orrin/business/shared_memory_proto/image_png_buffer_array_with_ident.msg.hpp"
#include "proto_google_orrin/business/shared_memory_proto/shared_memory_alloc_result.msg.hpp"
#include "proto_google_orrin/command/module_server/to_server/command_to_server.msg.hpp"
#include "proto_google_orrin/generic_shared/defined_ident/image_proto_request_data.msg.hpp"
#include "proto_google_orrin/generic_shared/defined_ident/process_enabled_info.msg.hpp"
#include "proto_google_orrin/generic_shared/defined_ident/proto_shared_memory_ident.msg.hpp"
#include "proto_google_orrin/generic_shared/defined_window_option/face_version_config.msg.hpp"
#include "proto_google_orrin/generic_shared/module_data_address/composite_shared_address.msg.hpp"
#include "proto_google_orrin/generic_shared/module_message_shared/tuple_vector_message.msg.hpp"
#include "proto_google_orrin/web_socket/proto_client_info.msg.hpp"
#include "proto_google_orrin/web_socket/proto_remote_info.msg.hpp"
#include "proto_google_orrin/web_socket/proto_server_info.msg.hpp"
#include "proto_test/codec_cases.msg.hpp"

namespace proto_test {

namespace vgp = ::vudo_google_proto;
namespace ci = vgp::web_socket::proto_client_info;
namespace si = vgp::web_socket::proto_server_info;
namespace ri = vgp::web_socket::proto_remote_info;
namespace srv = vgp::command::module_server::to_server::command_to_server;
namespace smi = vgp::generic_shared::defined_ident::proto_shared_memory_ident;
namespace addr = vgp::generic_shared::module_data_address;
namespace cases = vgp::proto_test::codec_cases;

using ProtoClientInfo = ci::ProtoClientInfo;
using ProtoClientType = ci::proto_client_info::ProtoClientType;
using ProtoRemoteInfo = ri::ProtoRemoteInfo;
using ListeningPortInfo = si::proto_server_info::ListeningPortInfo;
namespace port = si::proto_server_info::listening_port_info::port_info_either_data_enum;
using ProtoSharedMemoryIdent = smi::ProtoSharedMemoryIdent;

}  // namespace proto_test
