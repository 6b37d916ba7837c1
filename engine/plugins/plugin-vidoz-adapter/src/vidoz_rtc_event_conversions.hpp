#pragma once
// The engine's event values as the render events' values: each answers the event's unknown
// value (or, where the event leaves a field unset, nothing) for a value it does not know.

#include <cstdint>
#include <optional>

#include "vidoz_sdk/vidoz_rtc_types.hpp"

namespace vidoz_adapter {

std::int32_t convert_state(vidoz::rtc::STREAM_SUBSCRIBE_STATE state);
std::int32_t convert_state(vidoz::rtc::LOCAL_VIDEO_STREAM_STATE state);
std::int32_t convert_state(vidoz::rtc::REMOTE_VIDEO_STATE state);
std::int32_t convert_state(vidoz::rtc::LOCAL_AUDIO_STREAM_STATE state);
std::int32_t convert_state(vidoz::rtc::REMOTE_AUDIO_STATE state);
std::int32_t convert_reason(vidoz::rtc::REMOTE_VIDEO_STATE_REASON reason);
std::int32_t convert_reason(vidoz::rtc::REMOTE_AUDIO_STATE_REASON reason);
std::int32_t convert_local_video_stream_reason(vidoz::rtc::LOCAL_VIDEO_STREAM_REASON reason);
std::int32_t convert_local_audio_stream_reason(vidoz::rtc::LOCAL_AUDIO_STREAM_REASON reason);
// Device type and state, the engine's plain integers.
std::int32_t convert_to_proto_type(int type);
std::int32_t convert_to_proto_state(int state);
// Audio mixing.
std::int32_t convert_state_to_proto_type(vidoz::rtc::AUDIO_MIXING_STATE_TYPE state);
std::int32_t convert_reason_to_proto_type(vidoz::rtc::AUDIO_MIXING_REASON_TYPE reason);
// The remote audio's experience quality and its poor-quality reason.
std::int32_t convert_quality_type_from_vidoz_to_proto(int quality);
std::int32_t convert_pool_reason_from_vidoz_to_proto(int reason);
// Connection state and its changed reason.
std::int32_t convert_state_type_from_vidoz_to_proto(vidoz::rtc::CONNECTION_STATE_TYPE state);
std::int32_t convert_changed_reason_from_vidoz_to_proto(
    vidoz::rtc::CONNECTION_CHANGED_REASON_TYPE reason);
// A remote video's stream type; an unknown type is the high stream.
std::int32_t convert_video_stream_type_to_proto(vidoz::rtc::VIDEO_STREAM_TYPE type);
// Permission type and offline reason: nothing for a value the events do not name.
std::optional<std::int32_t> convert_permission_type(vidoz::rtc::PERMISSION_TYPE type);
std::optional<std::int32_t> convert_offline_reason(vidoz::rtc::USER_OFFLINE_REASON_TYPE reason);

}  // namespace vidoz_adapter
