// The converters from the command schema's media values to the cloud's: stream types,
// resolutions, encoder and render parameters, audio quality, device kinds.

#include <algorithm>
#include <array>

#include "tencent_rtc_engine.hpp"
#include "trtc_sdk/trtc_cloud.hpp"

namespace trtc_adapter {

namespace {

// The accepted resolution values. The list has gaps, so a plain range test would let through
// numbers such as 57 that are not in it.
constexpr std::array<std::int32_t, 20> kResolutions{1,  3,  5,   7,   50,  52,  54,  56,  58,  60,
                                                    62, 64, 100, 102, 104, 106, 108, 110, 112, 114};
constexpr std::int32_t kResolution1080p = 114;
constexpr std::int32_t kResolutionModePortrait = 1;

}  // namespace

// The test checks only the two end enumerators, so it relies on every number between them being a
// device kind too. Whatever falls outside becomes Unknown.
std::int32_t TencentRtcEngine::convert_to_tencent_media_type(std::int32_t type) {
    return type >= trtc::TXMediaDeviceTypeMic && type <= trtc::TXMediaDeviceTypeCamera
               ? type
               : trtc::TXMediaDeviceTypeUnknown;
}

// Turns a rotation enumerator into degrees. Zero rotation has no case of its own and shares the
// default, so a caller cannot tell an unknown value from an unrotated picture.
std::int32_t TencentRtcEngine::convert_tencent_rotation_to_int(std::int32_t rotation) {
    switch (rotation) {
        case trtc::TRTCVideoRotation90:
            return 90;
        case trtc::TRTCVideoRotation180:
            return 180;
        case trtc::TRTCVideoRotation270:
            return 270;
        default:
            return 0;
    }
}

// Expects an enumerator number, not degrees, and returns it unchanged when it lies in range. It is
// therefore not the inverse of convert_tencent_rotation_to_int.
std::int32_t TencentRtcEngine::convert_proto_to_tencent_video_rotation(std::int32_t rotation) {
    return rotation >= trtc::TRTCVideoRotation90 && rotation <= trtc::TRTCVideoRotation270
               ? rotation
               : trtc::TRTCVideoRotation0;
}

// Fit is the fallback: any number other than Fill's ends up there.
std::int32_t TencentRtcEngine::convert_proto_to_tencent_fill_mode(std::int32_t fill_mode) {
    return fill_mode == trtc::TRTCVideoFillMode_Fill ? trtc::TRTCVideoFillMode_Fill
                                                     : trtc::TRTCVideoFillMode_Fit;
}

// Only two results are possible, since each value other than Enable gives Disable.
std::int32_t TencentRtcEngine::convert_proto_to_tencent_mirror_type(std::int32_t mirror) {
    return mirror == trtc::TRTCVideoMirrorType_Enable ? trtc::TRTCVideoMirrorType_Enable
                                                      : trtc::TRTCVideoMirrorType_Disable;
}

// Music and Default pass through; everything else, Speech included, comes out as Speech.
std::int32_t TencentRtcEngine::convert_proto_to_tencent_audio_quality(std::int32_t quality) {
    return quality == trtc::TRTCAudioQualityMusic || quality == trtc::TRTCAudioQualityDefault
               ? quality
               : trtc::TRTCAudioQualitySpeech;
}

trtc::TRTCRenderParams TencentRtcEngine::convert_proto_to_tencent_render_parameter(
    const SetLocalRenderParameter& parameter) {
    trtc::TRTCRenderParams converted;
    // The helpers return plain integers, already narrowed to the values they accept, so the casts
    // here and below need no check of their own.
    converted.rotation = static_cast<trtc::TRTCVideoRotation>(
        convert_proto_to_tencent_video_rotation(parameter.rotation_data));
    converted.fillMode = static_cast<trtc::TRTCVideoFillMode>(
        convert_proto_to_tencent_fill_mode(parameter.fill_mode_data));
    converted.mirrorType = static_cast<trtc::TRTCVideoMirrorType>(
        convert_proto_to_tencent_mirror_type(parameter.mirror_data));
    return converted;
}

// Sub and Small are kept, and any other number selects the Big stream.
std::int32_t TencentRtcEngine::convert_proto_to_tencent_video_stream_type(
    std::int32_t stream_type) {
    return stream_type == trtc::TRTCVideoStreamTypeSub ||
                   stream_type == trtc::TRTCVideoStreamTypeSmall
               ? stream_type
               : trtc::TRTCVideoStreamTypeBig;
}

// A listed value comes back as it is, an unlisted one is replaced by 114: 56 stays 56, while 57
// gives 114.
std::int32_t TencentRtcEngine::convert_proto_to_tencent_video_resolution(std::int32_t resolution) {
    return std::ranges::find(kResolutions, resolution) != kResolutions.end() ? resolution
                                                                             : kResolution1080p;
}

trtc::TRTCVideoEncParam TencentRtcEngine::convert_proto_to_tencent_video_encode_parameter(
    const SetVideoEncodeParameter& parameter) {
    trtc::TRTCVideoEncParam converted;
    converted.videoResolution =
        convert_proto_to_tencent_video_resolution(parameter.video_resolution);
    // Only the portrait value 1 gives 1; every other mode number gives 0.
    converted.resMode = parameter.video_resolution_mode == kResolutionModePortrait ? 1 : 0;
    // Frame rate and bit rates are copied as they arrive; only the resolution and its mode are
    // narrowed in this method.
    converted.videoFps = parameter.video_fps;
    converted.videoBitrate = parameter.video_bit_rate;
    converted.minVideoBitrate = parameter.min_video_bit_rate;
    converted.enableAdjustRes = parameter.enable_adjust_resolution;
    return converted;
}

}  // namespace trtc_adapter
