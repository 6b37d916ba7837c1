#pragma once
// What one cloud was told about its media: drawing and encoding, the microphone, mutes and
// volumes, the small stream, streams received and the recording. The cloud keeps it under its
// lock and logs each change.

#include <cstdint>
#include <map>
#include <string>

#include "trtc_sdk/trtc_types.hpp"

namespace trtc::standin {

inline constexpr std::int32_t kMaxVolume = 150;

// A stream's watermark: the picture's size (0 x 0 when its file was not a readable PNG) and
// where it is drawn.
struct WaterMark {
    std::string source;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float x_offset = 0;
    float y_offset = 0;
    float width_ratio = 0;
    bool visible_in_preview = false;
};

struct MediaSettings {
    TRTCRenderParams local_render;
    TRTCVideoEncParam encoder;
    bool local_video_muted = false;
    bool all_remote_video_muted = false;
    bool microphone_on = false;
    TRTCAudioQuality audio_quality = TRTCAudioQualityDefault;
    bool local_audio_muted = false;
    bool all_remote_audio_muted = false;
    std::map<std::string, bool> remote_audio_muted;
    std::map<std::string, std::int32_t> remote_volumes;
    std::int32_t capture_volume = 100;
    std::int32_t playout_volume = 100;
    bool loopback_on = false;
    std::string loopback_device;
    std::int32_t loopback_volume = 100;
    std::uint32_t volume_interval = 0;
    bool small_stream = false;
    TRTCVideoEncParam small_encoder;
    std::map<std::string, TRTCVideoStreamType> received_streams;
    std::string recording_path;  // empty while not recording
    std::map<TRTCVideoStreamType, WaterMark> watermarks;
};

// The volume held within 0 to kMaxVolume.
std::int32_t bounded_volume(std::int64_t volume);

}  // namespace trtc::standin
