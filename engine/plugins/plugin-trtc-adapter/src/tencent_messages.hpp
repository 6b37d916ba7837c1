#pragma once
// Short names of the generated Tencent command messages that the adapter's glue uses.

#include "proto_google_orrin/business/information/ship_element_vector.msg.hpp"
#include "proto_google_orrin/command/module_live_tencent/to_tencent_live_client/command_to_tencent_live_client.msg.hpp"
#include "proto_google_orrin/generic_shared/defined_ident/process_enabled_info.msg.hpp"
#include "proto_google_orrin/generic_shared/defined_window_option/face_version_config.msg.hpp"
#include "vudo_google_proto/oneof.hpp"

namespace trtc_adapter {

namespace tencent_client =
    ::vudo_google_proto::command::module_live_tencent::to_tencent_live_client;

using CommandToTencentLiveClientRequest =
    tencent_client::command_to_tencent_live_client::CommandToTencentLiveClientRequest;
using CommandToTencentLiveClientResponse =
    tencent_client::command_to_tencent_live_client::CommandToTencentLiveClientResponse;
namespace request_either = tencent_client::command_to_tencent_live_client::
    command_to_tencent_live_client_request::to_tencent_live_request_either_data;
namespace response_either = tencent_client::command_to_tencent_live_client::
    command_to_tencent_live_client_response::to_tencent_live_response_either_data;

using ToTencentLive10GetVersionRequest =
    tencent_client::to_tencent_live_10_get_version::ToTencentLive10GetVersionRequest;
using ToTencentLive10GetVersionResponse =
    tencent_client::to_tencent_live_10_get_version::ToTencentLive10GetVersionResponse;
using ToTencentLive11AllocTencentLiveEngineRequest = tencent_client::
    to_tencent_live_11_alloc_tencent_live_engine::ToTencentLive11AllocTencentLiveEngineRequest;
using ToTencentLive11AllocTencentLiveEngineResponse = tencent_client::
    to_tencent_live_11_alloc_tencent_live_engine::ToTencentLive11AllocTencentLiveEngineResponse;
using RequestEnginePointer = tencent_client::to_tencent_live_11_alloc_tencent_live_engine::
    to_tencent_live11_alloc_tencent_live_engine_response::RequestEnginePointer;
using ToTencentLive24InstanceConfigRequest =
    tencent_client::to_tencent_live_24_instance_config::ToTencentLive24InstanceConfigRequest;
using ToTencentLive24InstanceConfigResponse =
    tencent_client::to_tencent_live_24_instance_config::ToTencentLive24InstanceConfigResponse;
using ToTencentLive25InstanceExpandRequest =
    tencent_client::to_tencent_live_25_instance_expand::ToTencentLive25InstanceExpandRequest;
using ToTencentLive25InstanceExpandResponse =
    tencent_client::to_tencent_live_25_instance_expand::ToTencentLive25InstanceExpandResponse;
using ToTencentLive26AllocTencentLiveEngineRequest = tencent_client::
    to_tencent_live_26_alloc_tencent_live_engine::ToTencentLive26AllocTencentLiveEngineRequest;
using ToTencentLive26AllocTencentLiveEngineResponse = tencent_client::
    to_tencent_live_26_alloc_tencent_live_engine::ToTencentLive26AllocTencentLiveEngineResponse;
using ToTencentLive27GetTencentVersionRequest =
    tencent_client::to_tencent_live_27_get_tencent_version::ToTencentLive27GetTencentVersionRequest;
using ToTencentLive27GetTencentVersionResponse = tencent_client::
    to_tencent_live_27_get_tencent_version::ToTencentLive27GetTencentVersionResponse;

using ToTencentLive18RoomEnterLeaveTencentRequest = tencent_client::
    to_tencent_live_18_room_enter_leave_tencent::ToTencentLive18RoomEnterLeaveTencentRequest;
using ToTencentLive18RoomEnterLeaveTencentResponse = tencent_client::
    to_tencent_live_18_room_enter_leave_tencent::ToTencentLive18RoomEnterLeaveTencentResponse;
namespace room_request = tencent_client::to_tencent_live_18_room_enter_leave_tencent::
    to_tencent_live18_room_enter_leave_tencent_request;

using ToTencentLive19ScreenCaptureTencentRequest = tencent_client::
    to_tencent_live_19_screen_capture_tencent::ToTencentLive19ScreenCaptureTencentRequest;
using ToTencentLive19ScreenCaptureTencentResponse = tencent_client::
    to_tencent_live_19_screen_capture_tencent::ToTencentLive19ScreenCaptureTencentResponse;
using ToTencentLive20ScreenSourceCaptureTencentRequest =
    tencent_client::to_tencent_live_20_screen_source_capture_tencent::
        ToTencentLive20ScreenSourceCaptureTencentRequest;
using ToTencentLive20ScreenSourceCaptureTencentResponse =
    tencent_client::to_tencent_live_20_screen_source_capture_tencent::
        ToTencentLive20ScreenSourceCaptureTencentResponse;
namespace screen_request = tencent_client::to_tencent_live_20_screen_source_capture_tencent::
    to_tencent_live20_screen_source_capture_tencent_request;
namespace screen_response = tencent_client::to_tencent_live_20_screen_source_capture_tencent::
    to_tencent_live20_screen_source_capture_tencent_response;
namespace video_request = tencent_client::to_tencent_live_12_change_video_view_state::
    to_tencent_live12_change_video_view_state_request;
using SetVideoEncodeParameter = video_request::SetVideoEncodeParameter;
using SetLocalRenderParameter = video_request::SetLocalRenderParameter;
using ToTencentLive12ChangeVideoViewStateRequest = tencent_client::
    to_tencent_live_12_change_video_view_state::ToTencentLive12ChangeVideoViewStateRequest;
using ToTencentLive12ChangeVideoViewStateResponse = tencent_client::
    to_tencent_live_12_change_video_view_state::ToTencentLive12ChangeVideoViewStateResponse;
using ToTencentLive13ChangeAudioStateRequest =
    tencent_client::to_tencent_live_13_change_audio_state::ToTencentLive13ChangeAudioStateRequest;
using ToTencentLive13ChangeAudioStateResponse =
    tencent_client::to_tencent_live_13_change_audio_state::ToTencentLive13ChangeAudioStateResponse;
namespace audio_request = tencent_client::to_tencent_live_13_change_audio_state::
    to_tencent_live13_change_audio_state_request;
using ToTencentLive14MutableVideoStreamRequest = tencent_client::
    to_tencent_live_14_mutable_video_stream::ToTencentLive14MutableVideoStreamRequest;
using ToTencentLive14MutableVideoStreamResponse = tencent_client::
    to_tencent_live_14_mutable_video_stream::ToTencentLive14MutableVideoStreamResponse;
namespace mute_request = tencent_client::to_tencent_live_14_mutable_video_stream::
    to_tencent_live14_mutable_video_stream_request;

using ToTencentLive21GetDeviceListTencentRequest = tencent_client::
    to_tencent_live_21_get_device_list_tencent::ToTencentLive21GetDeviceListTencentRequest;
using ToTencentLive21GetDeviceListTencentResponse = tencent_client::
    to_tencent_live_21_get_device_list_tencent::ToTencentLive21GetDeviceListTencentResponse;
using TencentDeviceBasicInfo = tencent_client::to_tencent_live_21_get_device_list_tencent::
    to_tencent_live21_get_device_list_tencent_response::TencentDeviceBasicInfo;
using ToTencentLive22CurrentDeviceInfoTencentRequest = tencent_client::
    to_tencent_live_22_current_device_info_tencent::ToTencentLive22CurrentDeviceInfoTencentRequest;
using ToTencentLive22CurrentDeviceInfoTencentResponse = tencent_client::
    to_tencent_live_22_current_device_info_tencent::ToTencentLive22CurrentDeviceInfoTencentResponse;
namespace device_request = tencent_client::to_tencent_live_22_current_device_info_tencent::
    to_tencent_live22_current_device_info_tencent_request;
namespace device_response = tencent_client::to_tencent_live_22_current_device_info_tencent::
    to_tencent_live22_current_device_info_tencent_response;

using ToTencentLive23EffectPlayingRequest =
    tencent_client::to_tencent_live_23_effect_playing::ToTencentLive23EffectPlayingRequest;
using ToTencentLive23EffectPlayingResponse =
    tencent_client::to_tencent_live_23_effect_playing::ToTencentLive23EffectPlayingResponse;
namespace effect_request =
    tencent_client::to_tencent_live_23_effect_playing::to_tencent_live23_effect_playing_request;

using ToTencentLive28ConfigMultipleStreamRequest = tencent_client::
    to_tencent_live_28_config_multiple_stream::ToTencentLive28ConfigMultipleStreamRequest;
using ToTencentLive28ConfigMultipleStreamResponse = tencent_client::
    to_tencent_live_28_config_multiple_stream::ToTencentLive28ConfigMultipleStreamResponse;
namespace stream_request = tencent_client::to_tencent_live_28_config_multiple_stream::
    to_tencent_live28_config_multiple_stream_request;
using ToTencentLive29WaterTencentMarkConfigRequest = tencent_client::
    to_tencent_live_29_water_tencent_mark_config::ToTencentLive29WaterTencentMarkConfigRequest;
using ToTencentLive29WaterTencentMarkConfigResponse = tencent_client::
    to_tencent_live_29_water_tencent_mark_config::ToTencentLive29WaterTencentMarkConfigResponse;
namespace water_mark_request = tencent_client::to_tencent_live_29_water_tencent_mark_config::
    to_tencent_live29_water_tencent_mark_config_request;
using ToTencentLive30RecordControlRequest =
    tencent_client::to_tencent_live_30_record_control::ToTencentLive30RecordControlRequest;
using ToTencentLive30RecordControlResponse =
    tencent_client::to_tencent_live_30_record_control::ToTencentLive30RecordControlResponse;
namespace record_request =
    tencent_client::to_tencent_live_30_record_control::to_tencent_live30_record_control_request;

using ShipElementVector =
    ::vudo_google_proto::business::information::ship_element_vector::ShipElementVector;
using ProcessEnabledInfo =
    ::vudo_google_proto::generic_shared::defined_ident::process_enabled_info::ProcessEnabledInfo;
namespace face_version =
    ::vudo_google_proto::generic_shared::defined_window_option::face_version_config;
using OpenGlFaceGenericVersion =
    face_version::face_version_category_config::OpenGlFaceGenericVersion;

}  // namespace trtc_adapter
