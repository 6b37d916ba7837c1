#pragma once
// Short names of the generated Vidoz command messages that the adapter's glue uses.

#include "proto_google_orrin/command/module_live_vidoz/to_vidoz_live_client/command_to_vidoz_live_client.msg.hpp"
#include "vudo_google_proto/oneof.hpp"

namespace vidoz_adapter {

namespace vidoz_client = ::vudo_google_proto::command::module_live_vidoz::to_vidoz_live_client;

using CommandToVidozLiveClientRequest =
    vidoz_client::command_to_vidoz_live_client::CommandToVidozLiveClientRequest;
using CommandToVidozLiveClientResponse =
    vidoz_client::command_to_vidoz_live_client::CommandToVidozLiveClientResponse;
namespace request_either = vidoz_client::command_to_vidoz_live_client::
    command_to_vidoz_live_client_request::to_live_vidoz_request_either_data;
namespace response_either = vidoz_client::command_to_vidoz_live_client::
    command_to_vidoz_live_client_response::to_live_vidoz_response_either_data;

#define VIDOZ_COMMAND_MESSAGES(number, file, name)                                \
    using ToVidoz##number##name##Request =                                        \
        vidoz_client::to_vidoz_##number##_##file::ToVidoz##number##name##Request; \
    using ToVidoz##number##name##Response =                                       \
        vidoz_client::to_vidoz_##number##_##file::ToVidoz##number##name##Response;

VIDOZ_COMMAND_MESSAGES(10, get_version, GetVersion)
VIDOZ_COMMAND_MESSAGES(11, debug_message, DebugMessage)
VIDOZ_COMMAND_MESSAGES(12, set_video_mirror, SetVideoMirror)
VIDOZ_COMMAND_MESSAGES(13, alloc_rtc_engine, AllocRtcEngine)
VIDOZ_COMMAND_MESSAGES(14, set_client_role, SetClientRole)
VIDOZ_COMMAND_MESSAGES(15, enable_video, EnableVideo)
VIDOZ_COMMAND_MESSAGES(16, enable_audio, EnableAudio)
VIDOZ_COMMAND_MESSAGES(17, join_channel, JoinChannel)
VIDOZ_COMMAND_MESSAGES(18, get_screen_capture_source, GetScreenCaptureSource)
VIDOZ_COMMAND_MESSAGES(19, start_screen_capture, StartScreenCapture)
VIDOZ_COMMAND_MESSAGES(21, update_channel_media_option, UpdateChannelMediaOption)
VIDOZ_COMMAND_MESSAGES(22, leave_channel, LeaveChannel)
VIDOZ_COMMAND_MESSAGES(23, stop_screen_capture, StopScreenCapture)
VIDOZ_COMMAND_MESSAGES(24, stop_camera_capture, StopCameraCapture)
VIDOZ_COMMAND_MESSAGES(25, remove_shared_memory, RemoveSharedMemory)
VIDOZ_COMMAND_MESSAGES(26, config_loop_back_record, ConfigLoopBackRecord)
VIDOZ_COMMAND_MESSAGES(27, alloc_shared_memory, AllocSharedMemory)
VIDOZ_COMMAND_MESSAGES(28, enable_audio_volume_indication, EnableAudioVolumeIndication)
VIDOZ_COMMAND_MESSAGES(29, mute_remote_stream, MuteRemoteStream)
VIDOZ_COMMAND_MESSAGES(30, get_device_list, GetDeviceList)
VIDOZ_COMMAND_MESSAGES(31, set_current_device, SetCurrentDevice)
VIDOZ_COMMAND_MESSAGES(32, get_current_device, GetCurrentDevice)
VIDOZ_COMMAND_MESSAGES(33, set_audio_volume, SetAudioVolume)
VIDOZ_COMMAND_MESSAGES(34, set_engine_parameter, SetEngineParameter)
VIDOZ_COMMAND_MESSAGES(35, audio_mixing_control, AudioMixingControl)
VIDOZ_COMMAND_MESSAGES(36, set_video_encode_configuration, SetVideoEncodeConfiguration)
VIDOZ_COMMAND_MESSAGES(37, set_video_device_orientation, SetVideoDeviceOrientation)
VIDOZ_COMMAND_MESSAGES(38, free_vidoz_live_engine, FreeVidozLiveEngine)
VIDOZ_COMMAND_MESSAGES(41, effect_control, EffectControl)
VIDOZ_COMMAND_MESSAGES(42, get_vidoz_version, GetVidozVersion)
VIDOZ_COMMAND_MESSAGES(43, set_vidoz_multiple_stream, SetVidozMultipleStream)
VIDOZ_COMMAND_MESSAGES(44, camera_device_config, CameraDeviceConfig)
VIDOZ_COMMAND_MESSAGES(45, create_custom_video_track, CreateCustomVideoTrack)
VIDOZ_COMMAND_MESSAGES(46, destroy_custom_video_track, DestroyCustomVideoTrack)
VIDOZ_COMMAND_MESSAGES(47, custom_video_capture, CustomVideoCapture)

#undef VIDOZ_COMMAND_MESSAGES

// Command 20's reply is named after video capture.
using ToVidoz20StartVideoCameraRequest =
    vidoz_client::to_vidoz_20_start_video_camera::ToVidoz20StartVideoCameraRequest;
using ToVidoz20StartVideoCaptureResponse =
    vidoz_client::to_vidoz_20_start_video_camera::ToVidoz20StartVideoCaptureResponse;

using ChannelMediaOption =
    vidoz_client::to_vidoz_17_join_channel::to_vidoz17_join_channel_request::ChannelMediaOption;
using StreamModeConfig = vidoz_client::to_vidoz_43_set_vidoz_multiple_stream::
    to_vidoz43_set_vidoz_multiple_stream_request::StreamModeConfig;
using ChannelJoinedInfo =
    vidoz_client::to_vidoz_17_join_channel::to_vidoz17_join_channel_request::ChannelJoinedInfo;

using DeviceInfo = vidoz_client::to_vidoz_30_get_device_list::to_vidoz30_get_device_list_response::
    to_vidoz30_get_device_list_response_success::DeviceInfo;

}  // namespace vidoz_adapter
