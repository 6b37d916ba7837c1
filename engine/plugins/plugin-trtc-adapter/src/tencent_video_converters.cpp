// The converters from the command schema's video values to the cloud's: stream types,
// resolutions and encoder parameters.

#include <algorithm>
#include <array>

#include "tencent_rtc_engine.hpp"

namespace trtc_adapter {

namespace {

// Codes that pass through unchanged; any code missing here is replaced by the fallback below. The
// array size must match the list: a larger size would add zeros at the end and make 0 an accepted
// code.
constexpr std::array<std::int32_t, 20> kResolutions{1,  3,  5,   7,   50,  52,  54,  56,  58,  60,
                                                    62, 64, 100, 102, 104, 106, 108, 110, 112, 114};
constexpr std::int32_t kResolution1080p = 114;
constexpr std::int32_t kResolutionModePortrait = 1;

}  // namespace

std::int32_t TencentRtcEngine::convert_proto_to_tencent_video_stream_type(
    std::int32_t stream_type) {
    // Every value other than Sub and Small becomes Big, so callers can cast the result to the
    // SDK's enum without a range check of their own.
    return stream_type == trtc::TRTCVideoStreamTypeSub ||
                   stream_type == trtc::TRTCVideoStreamTypeSmall
               ? stream_type
               : trtc::TRTCVideoStreamTypeBig;
}

std::int32_t TencentRtcEngine::convert_proto_to_tencent_video_resolution(std::int32_t resolution) {
    // An unlisted code is replaced rather than refused: 108 comes back as 108, while 2 comes back
    // as 114.
    return std::ranges::find(kResolutions, resolution) != kResolutions.end() ? resolution
                                                                             : kResolution1080p;
}

trtc::TRTCVideoEncParam TencentRtcEngine::convert_proto_to_tencent_video_encode_parameter(
    const SetVideoEncodeParameter& parameter) {
    trtc::TRTCVideoEncParam converted;
    converted.videoResolution =
        convert_proto_to_tencent_video_resolution(parameter.video_resolution);
    // Only 1 selects portrait; every other value, unknown ones included, gives 0.
    converted.resMode = parameter.video_resolution_mode == kResolutionModePortrait ? 1 : 0;
    // Frame rate and bitrates are copied as they come, without clamping and without checking that
    // the minimum bitrate is below the target.
    converted.videoFps = parameter.video_fps;
    converted.videoBitrate = parameter.video_bit_rate;
    converted.minVideoBitrate = parameter.min_video_bit_rate;
    converted.enableAdjustRes = parameter.enable_adjust_resolution;
    return converted;
}

}  // namespace trtc_adapter
