#pragma once
// The index messages of the command sets built here, with the oneof that selects the command,
// and the other top-level messages of these sets and of the launch parameters.

#include "proto_google_orrin/business/parameter_launching/pepper_parameter.msg.hpp"
#include "proto_google_orrin/business/parameter_launching/service_parameter.msg.hpp"
#include "proto_google_orrin/command/command_data_to_target.msg.hpp"
#include "proto_google_orrin/command/module_native/to_electron_main/to_electron_main_11_event_parameter.msg.hpp"

namespace command_sets_test {

namespace vgp = ::vudo_google_proto;
namespace sm = vgp::command::module_native::to_service_manager::command_to_service_manager;
namespace udp = vgp::command::module_native::to_udp_client::command_to_udp_client;
namespace em = vgp::command::module_native::to_electron_main::command_to_electron_main;
namespace eb = vgp::command::module_electron::to_electron_browser::command_to_electron_browser;
namespace shm = vgp::command::module_live_custom_private::to_shared_memory_client::
    command_to_shared_memory_client;
namespace fb = vgp::command::module_face_b::to_b_face_native::command_to_b_face_native;
namespace fu = vgp::command::module_face_u::to_u_face_native::command_to_u_face_native;
namespace ft = vgp::command::module_face_t::to_t_face_native::command_to_t_face_native;
namespace glc =
    vgp::command::module_live_generic::to_generic_live_client::command_to_generic_live_client;
namespace glr =
    vgp::command::module_live_generic::to_generic_live_render::command_to_generic_live_render;
namespace vs = vgp::command::module_verez_socket::to_verez_service::command_to_verez_service;
namespace vc = vgp::command::module_verez_socket::to_verez_client::command_to_verez_client;
namespace tlc =
    vgp::command::module_live_tencent::to_tencent_live_client::command_to_tencent_live_client;
namespace tlr =
    vgp::command::module_live_tencent::to_tencent_live_render::command_to_tencent_live_render;
namespace vlc = vgp::command::module_live_vidoz::to_vidoz_live_client::command_to_vidoz_live_client;
namespace vlr = vgp::command::module_live_vidoz::to_vidoz_live_render::command_to_vidoz_live_render;
namespace ev = vgp::command::module_native::to_electron_main::to_electron_main_11_event_parameter;
namespace sp = vgp::business::parameter_launching::service_parameter;
namespace pp = vgp::business::parameter_launching::pepper_parameter;

// X(index message type, its command oneof) once per index message.
#define VUDO_COMMAND_INDEX_TYPES(X)                                                           \
    X(sm::CommandToServiceManagerRequest, to_service_manager_either_data_request)             \
    X(sm::CommandToServiceManagerResponse, to_service_manager_either_data_response)           \
    X(udp::CommandToUdpClientRequest, to_udp_client_request_either_data)                      \
    X(udp::CommandToUdpClientResponse, to_udp_client_response_either_data)                    \
    X(em::CommandToElectronMainRequest, to_electron_main_request_either_data)                 \
    X(em::CommandToElectronMainResponse, to_electron_main_response_either_data)               \
    X(eb::CommandToElectronBrowserRequest, to_electron_browser_request_either_data)           \
    X(eb::CommandToElectronBrowserResponse, to_electron_browser_response_either_data)         \
    X(shm::CommandToSharedMemoryClientRequest, to_shared_memory_client_request_either_data)   \
    X(shm::CommandToSharedMemoryClientResponse, to_shared_memory_client_response_either_data) \
    X(fb::CommandToBFaceNativeRequest, to_face_byte_native_either_data_request)               \
    X(fb::CommandToBFaceNativeResponse, to_face_byte_native_either_data_response)             \
    X(fu::CommandToUFaceNativeRequest, to_face_u_native_request_either_data)                  \
    X(fu::CommandToUFaceNativeResponse, to_face_u_native_response_either_data)                \
    X(ft::CommandToTFaceNativeRequest, to_face_tencent_native_either_data_request)            \
    X(ft::CommandToTFaceNativeResponse, to_face_tencent_native_either_data_response)          \
    X(glc::CommandToGenericLiveClientRequest, to_generic_live_client_request_either_data)     \
    X(glc::CommandToGenericLiveClientResponse, to_generic_live_client_response_either_data)   \
    X(glr::CommandToGenericLiveRenderRequest, to_generic_live_render_request_either_data)     \
    X(glr::CommandToGenericLiveRenderResponse, to_generic_live_render_response_either_data)   \
    X(vs::CommandToVerezServiceRequest, to_verez_service_request_either_data)                 \
    X(vs::CommandToVerezServiceResponse, to_verez_service_response_either_data)               \
    X(vc::CommandToVerezClientRequest, to_verez_client_request_either_data)                   \
    X(vc::CommandToVerezClientResponse, to_verez_client_response_either_data)                 \
    X(tlc::CommandToTencentLiveClientRequest, to_tencent_live_request_either_data)            \
    X(tlc::CommandToTencentLiveClientResponse, to_tencent_live_response_either_data)          \
    X(tlr::CommandToTencentLiveRenderRequest, to_tencent_render_request_either_data)          \
    X(tlr::CommandToTencentLiveRenderResponse, to_tencent_render_response_either_data)        \
    X(vlc::CommandToVidozLiveClientRequest, to_live_vidoz_request_either_data)                \
    X(vlc::CommandToVidozLiveClientResponse, to_live_vidoz_response_either_data)              \
    X(vlr::CommandToVidozLiveRenderRequest, to_render_vidoz_request_either_data)              \
    X(vlr::CommandToVidozLiveRenderResponse, to_render_vidoz_response_either_data)

// X(type) once per other message that samples are written for.
#define VUDO_OTHER_SAMPLE_TYPES(X)                \
    X(ev::ToElectronMain11EventParameterRequest)  \
    X(ev::ToElectronMain11EventParameterResponse) \
    X(sp::ServiceParameterRequest)                \
    X(sp::ServiceParameterResponse)               \
    X(pp::PepperParameterRequest)                 \
    X(vgp::command::command_data_to_target::CommandDataToTarget)

}  // namespace command_sets_test
