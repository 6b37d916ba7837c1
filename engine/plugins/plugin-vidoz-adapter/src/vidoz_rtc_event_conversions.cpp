#include "vidoz_rtc_event_conversions.hpp"

#include <algorithm>
#include <initializer_list>

namespace vidoz_adapter {

using namespace vidoz::rtc;

namespace {

// The value itself when it lies in [low, high], else `unknown`.
std::int32_t kept_in(std::int32_t value, std::int32_t low, std::int32_t high,
                     std::int32_t unknown) {
    return value >= low && value <= high ? value : unknown;
}

// The value itself when it is one of `known`, else `unknown`.
std::int32_t kept_if(std::int32_t value, std::initializer_list<std::int32_t> known,
                     std::int32_t unknown) {
    return std::find(known.begin(), known.end(), value) != known.end() ? value : unknown;
}

// Engine values 0, 1, 2, ... as the event values first, first + 1, ...
std::optional<std::int32_t> shifted(std::int32_t value, std::int32_t count, std::int32_t first) {
    if (value < 0 || value >= count) return std::nullopt;
    return value + first;
}

}  // namespace

std::int32_t convert_state(STREAM_SUBSCRIBE_STATE state) {
    return shifted(state, 4, 1).value_or(-1);
}
std::int32_t convert_state(LOCAL_VIDEO_STREAM_STATE state) { return kept_in(state, 0, 3, -1); }
std::int32_t convert_state(REMOTE_VIDEO_STATE state) { return kept_in(state, 0, 4, -1); }
std::int32_t convert_state(LOCAL_AUDIO_STREAM_STATE state) { return kept_in(state, 0, 3, -1); }
std::int32_t convert_state(REMOTE_AUDIO_STATE state) { return kept_in(state, 0, 4, -1); }
std::int32_t convert_reason(REMOTE_VIDEO_STATE_REASON reason) { return kept_in(reason, 0, 13, -1); }
std::int32_t convert_reason(REMOTE_AUDIO_STATE_REASON reason) { return kept_in(reason, 0, 9, -1); }

std::int32_t convert_local_video_stream_reason(LOCAL_VIDEO_STREAM_REASON reason) {
    const bool known = (reason >= 0 && reason <= 15) || (reason >= 20 && reason <= 22) ||
                       (reason >= 24 && reason <= 30) || reason == 101;
    return known ? reason : -1;
}

std::int32_t convert_local_audio_stream_reason(LOCAL_AUDIO_STREAM_REASON reason) {
    return kept_in(reason, 0, 10, -1);
}

std::int32_t convert_to_proto_type(int type) { return kept_in(type, -1, 6, -2); }
std::int32_t convert_to_proto_state(int state) { return kept_if(state, {0, 1, 2, 3, 4, 8}, -1); }

std::int32_t convert_state_to_proto_type(AUDIO_MIXING_STATE_TYPE state) {
    return kept_if(state, {710, 711, 713, 714}, -1);
}
std::int32_t convert_reason_to_proto_type(AUDIO_MIXING_REASON_TYPE reason) {
    return kept_if(reason, {0, 701, 702, 703, 721, 723, 724, 726}, -1);
}

std::int32_t convert_quality_type_from_vidoz_to_proto(int quality) { return quality == 0 ? 0 : 1; }
// A single reason keeps its bit; none, or several at once, is no reason.
std::int32_t convert_pool_reason_from_vidoz_to_proto(int reason) {
    return kept_if(reason, {1, 2, 4, 8}, 0);
}

std::int32_t convert_state_type_from_vidoz_to_proto(CONNECTION_STATE_TYPE state) {
    return kept_in(state, 1, 5, -2);
}
std::int32_t convert_changed_reason_from_vidoz_to_proto(CONNECTION_CHANGED_REASON_TYPE reason) {
    return kept_in(reason, 0, 24, -2);
}

std::int32_t convert_video_stream_type_to_proto(VIDEO_STREAM_TYPE type) {
    return kept_if(type, {0, 1, 4, 5, 6, 7, 8, 9}, 0);
}

std::optional<std::int32_t> convert_permission_type(PERMISSION_TYPE type) {
    return shifted(type, 3, 1);
}
std::optional<std::int32_t> convert_offline_reason(USER_OFFLINE_REASON_TYPE reason) {
    return shifted(reason, 3, 1);
}

}  // namespace vidoz_adapter
