#pragma once
// Short names of the generated Vidoz render event messages: the events that the adapter sends
// to the interface page, and their answers.

#include "proto_google_orrin/command/module_live_vidoz/to_vidoz_live_render/command_to_vidoz_live_render.msg.hpp"

namespace vidoz_adapter {

namespace vidoz_render = ::vudo_google_proto::command::module_live_vidoz::to_vidoz_live_render;

using CommandToVidozLiveRenderRequest =
    vidoz_render::command_to_vidoz_live_render::CommandToVidozLiveRenderRequest;
using CommandToVidozLiveRenderResponse =
    vidoz_render::command_to_vidoz_live_render::CommandToVidozLiveRenderResponse;
using ChannelJoinedInfo = ::vudo_google_proto::command::module_live_vidoz::to_vidoz_live_client::
    to_vidoz_17_join_channel::to_vidoz17_join_channel_request::ChannelJoinedInfo;

#define VIDOZ_RENDER_MESSAGES(number, file, name)                                   \
    using ToRender##number##name##Request =                                         \
        vidoz_render::to_render_##number##_##file::ToRender##number##name##Request; \
    using ToRender##number##name##Response =                                        \
        vidoz_render::to_render_##number##_##file::ToRender##number##name##Response;

VIDOZ_RENDER_MESSAGES(10, display_message, DisplayMessage)
VIDOZ_RENDER_MESSAGES(11, on_permission_error, OnPermissionError)
VIDOZ_RENDER_MESSAGES(12, vidoz_debug_message, VidozDebugMessage)
VIDOZ_RENDER_MESSAGES(13, on_join_channel, OnJoinChannel)
VIDOZ_RENDER_MESSAGES(14, on_subscribe_state_changed, OnSubscribeStateChanged)
VIDOZ_RENDER_MESSAGES(15, on_user_joined_channel, OnUserJoinedChannel)
VIDOZ_RENDER_MESSAGES(16, on_user_offline, OnUserOffline)
VIDOZ_RENDER_MESSAGES(17, on_audio_volume_indication, OnAudioVolumeIndication)
VIDOZ_RENDER_MESSAGES(18, on_video_local_state_changed, OnVideoLocalStateChanged)
VIDOZ_RENDER_MESSAGES(19, on_video_remote_state_changed, OnVideoRemoteStateChanged)
VIDOZ_RENDER_MESSAGES(20, on_local_audio_state_changed, OnLocalAudioStateChanged)
VIDOZ_RENDER_MESSAGES(21, on_remote_audio_state_changed, OnRemoteAudioStateChanged)
VIDOZ_RENDER_MESSAGES(22, on_device_state_changed, OnDeviceStateChanged)
VIDOZ_RENDER_MESSAGES(23, on_audio_mixing_state_changed, OnAudioMixingStateChanged)
VIDOZ_RENDER_MESSAGES(24, on_communication_status, OnCommunicationStatus)
VIDOZ_RENDER_MESSAGES(25, on_remote_media_status, OnRemoteMediaStatus)
VIDOZ_RENDER_MESSAGES(26, on_network_quality, OnNetworkQuality)
VIDOZ_RENDER_MESSAGES(27, on_connection_state_changed, OnConnectionStateChanged)
VIDOZ_RENDER_MESSAGES(28, on_effect_changed, OnEffectChanged)
VIDOZ_RENDER_MESSAGES(29, on_user_mute_result, OnUserMuteResult)

#undef VIDOZ_RENDER_MESSAGES

// The nested messages, enums and oneof members of the requests that have them.
namespace render_11 =
    vidoz_render::to_render_11_on_permission_error::to_render11_on_permission_error_request;
namespace render_12 =
    vidoz_render::to_render_12_vidoz_debug_message::to_render12_vidoz_debug_message_request;
namespace render_13 =
    vidoz_render::to_render_13_on_join_channel::to_render13_on_join_channel_request;
namespace render_14 = vidoz_render::to_render_14_on_subscribe_state_changed::
    to_render14_on_subscribe_state_changed_request;
namespace render_16 =
    vidoz_render::to_render_16_on_user_offline::to_render16_on_user_offline_request;
namespace render_17 = vidoz_render::to_render_17_on_audio_volume_indication::
    to_render17_on_audio_volume_indication_request;
namespace render_18 = vidoz_render::to_render_18_on_video_local_state_changed::
    to_render18_on_video_local_state_changed_request;
namespace render_19 = vidoz_render::to_render_19_on_video_remote_state_changed::
    to_render19_on_video_remote_state_changed_request;
namespace render_20 = vidoz_render::to_render_20_on_local_audio_state_changed::
    to_render20_on_local_audio_state_changed_request;
namespace render_21 = vidoz_render::to_render_21_on_remote_audio_state_changed::
    to_render21_on_remote_audio_state_changed_request;
namespace render_22 =
    vidoz_render::to_render_22_on_device_state_changed::to_render22_on_device_state_changed_request;
namespace render_23 = vidoz_render::to_render_23_on_audio_mixing_state_changed::
    to_render23_on_audio_mixing_state_changed_request;
namespace render_25 =
    vidoz_render::to_render_25_on_remote_media_status::to_render25_on_remote_media_status_request;
namespace render_27 = vidoz_render::to_render_27_on_connection_state_changed::
    to_render27_on_connection_state_changed_request;
namespace render_28 =
    vidoz_render::to_render_28_on_effect_changed::to_render28_on_effect_changed_request;
namespace render_29 =
    vidoz_render::to_render_29_on_user_mute_result::to_render29_on_user_mute_result_request;

}  // namespace vidoz_adapter
