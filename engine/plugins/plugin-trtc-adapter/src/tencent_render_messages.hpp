#pragma once
// Short names of the generated Tencent render command messages: the events that the adapter
// sends to the interface page.

#include "proto_google_orrin/command/module_live_tencent/to_tencent_live_render/command_to_tencent_live_render.msg.hpp"

namespace trtc_adapter {

namespace tencent_render =
    ::vudo_google_proto::command::module_live_tencent::to_tencent_live_render;

using CommandToTencentLiveRenderRequest =
    tencent_render::command_to_tencent_live_render::CommandToTencentLiveRenderRequest;
using CommandToTencentLiveRenderResponse =
    tencent_render::command_to_tencent_live_render::CommandToTencentLiveRenderResponse;
namespace render_request_either = tencent_render::command_to_tencent_live_render::
    command_to_tencent_live_render_request::to_tencent_render_request_either_data;
namespace render_response_either = tencent_render::command_to_tencent_live_render::
    command_to_tencent_live_render_response::to_tencent_render_response_either_data;
// The event commands' requests, 11 to 23.
using ToTencentRender11OnTencentLiveAnomalousRequest = tencent_render::
    to_tencent_render_11_on_tencent_live_anomalous::ToTencentRender11OnTencentLiveAnomalousRequest;
using ToTencentRender12OnRoomEventRequest =
    tencent_render::to_tencent_render_12_on_room_event::ToTencentRender12OnRoomEventRequest;
using ToTencentRender13OnRoomUserEventRequest = tencent_render::
    to_tencent_render_13_on_room_user_event::ToTencentRender13OnRoomUserEventRequest;
using ToTencentRender14OnRemoteUserPublishChangedRequest =
    tencent_render::to_tencent_render_14_on_remote_user_publish_changed::
        ToTencentRender14OnRemoteUserPublishChangedRequest;
using ToTencentRender15OnFirstFrameStateRequest = tencent_render::
    to_tencent_render_15_on_first_frame_state::ToTencentRender15OnFirstFrameStateRequest;
using ToTencentRender16OnAudioVideoStateChangedRequest =
    tencent_render::to_tencent_render_16_on_audio_video_state_changed::
        ToTencentRender16OnAudioVideoStateChangedRequest;
using ToTencentRender17OnQualityStatisticRequest = tencent_render::
    to_tencent_render_17_on_quality_statistic::ToTencentRender17OnQualityStatisticRequest;
using ToTencentRender18OnCloudConnectedRequest = tencent_render::
    to_tencent_render_18_on_cloud_connected::ToTencentRender18OnCloudConnectedRequest;
using ToTencentRender19OnTencentDeviceStateChangedRequest =
    tencent_render::to_tencent_render_19_on_tencent_device_state_changed::
        ToTencentRender19OnTencentDeviceStateChangedRequest;
using ToTencentRender20OnScreenCaptureEventRequest = tencent_render::
    to_tencent_render_20_on_screen_capture_event::ToTencentRender20OnScreenCaptureEventRequest;
using ToTencentRender21OnEffectEventRequest =
    tencent_render::to_tencent_render_21_on_effect_event::ToTencentRender21OnEffectEventRequest;
using ToTencentRender22OnMediaStreamEventRequest = tencent_render::
    to_tencent_render_22_on_media_stream_event::ToTencentRender22OnMediaStreamEventRequest;
using ToTencentRender23OnRecordEventRequest =
    tencent_render::to_tencent_render_23_on_record_event::ToTencentRender23OnRecordEventRequest;

namespace device_state_either =
    tencent_render::to_tencent_render_19_on_tencent_device_state_changed::
        to_tencent_render19_on_tencent_device_state_changed_request::
            tencent_device_state_changed_either_data;

}  // namespace trtc_adapter
