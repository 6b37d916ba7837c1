#pragma once
// The engine root: what command 26 makes and the interface names by its address ("engine
// pointer") in later commands. It owns one instance manager. Roots live until the process ends;
// an engine pointer is accepted only when it names a root made in this process.

#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tencent_frame_messages.hpp"
#include "tencent_messages.hpp"
#include "trtc_sdk/trtc_types.hpp"

namespace trtc_adapter {

class TencentRtcInnerEngine;

class TencentRtcEngine {
  public:
    // Makes the manager and becomes the newest root; call under m_instance_container_lock.
    TencentRtcEngine();

    void* m_instance_manager = nullptr;

    static std::mutex m_instance_container_lock;
    static std::mutex m_tencent_effect_lock;
    // The newest root only.
    static std::vector<TencentRtcEngine*> g_tencent_engine_container;

    static TencentRtcEngine* get_first_engine();
    // The root at that address when this process made it, else null.
    static TencentRtcEngine* find_engine(std::uint64_t engine_pointer);
    // The inner engine of the root at `engine_pointer` with that index, held for the caller;
    // "plugin_g_trtc_adapter_20_2_manager_get_instance err: {}" with -1 when there is none.
    static std::expected<std::shared_ptr<TencentRtcInnerEngine>, std::string> hold_instance(
        std::uint64_t engine_pointer, std::uint64_t instance_index);

    // TRTC pixel format 5 (RGBA32) when the launch parameters ask for RGBA frames, else 3.
    static std::int32_t convert_to_tencent_video_format();
    static std::int32_t convert_proto_role_type_to_tencent(std::int32_t role);
    // Rotations 1 to 3 pass through, else 0; fill (0) stays, else fit (1); mirror enable (1)
    // stays, else disable (2); music (3) and default (2) quality stay, else speech (1).
    static std::int32_t convert_proto_to_tencent_video_rotation(std::int32_t rotation);
    static std::int32_t convert_proto_to_tencent_fill_mode(std::int32_t fill_mode);
    static std::int32_t convert_proto_to_tencent_mirror_type(std::int32_t mirror);
    static std::int32_t convert_proto_to_tencent_audio_quality(std::int32_t quality);
    static trtc::TRTCRenderParams convert_proto_to_tencent_render_parameter(
        const SetLocalRenderParameter& parameter);
    // Microphone (0), speaker (1) and camera (2) pass through; any other kind is unknown (-1).
    static std::int32_t convert_to_tencent_media_type(std::int32_t type);
    // Sub (2) and small (1) pass through; every other value is the big stream (0).
    static std::int32_t convert_proto_to_tencent_video_stream_type(std::int32_t stream_type);
    // The 20 resolutions of the command schema pass through; any other value is 114 (1080p).
    static std::int32_t convert_proto_to_tencent_video_resolution(std::int32_t resolution);
    static trtc::TRTCVideoEncParam convert_proto_to_tencent_video_encode_parameter(
        const SetVideoEncodeParameter& parameter);
    // Scenes 1 to 3 pass through; every other value is the video call (0).
    static std::int32_t convert_proto_scene_to_tencent(std::int32_t scene);
    // The cloud's rotation in degrees: 1 gives 90, 2 gives 180, 3 gives 270, any other value 0.
    static std::int32_t convert_tencent_rotation_to_int(std::int32_t rotation);

    static ToTencentLive10GetVersionResponse c_tencent_10_get_version(
        const ToTencentLive10GetVersionRequest& request);
    static ToTencentLive11AllocTencentLiveEngineResponse c_tencent_11_alloc_tencent_live_engine(
        const ToTencentLive11AllocTencentLiveEngineRequest& request);
    static ToTencentLive12ChangeVideoViewStateResponse c_tencent_12_change_video_view_state(
        const ToTencentLive12ChangeVideoViewStateRequest& request);
    static ToTencentLive13ChangeAudioStateResponse c_tencent_13_change_audio_state(
        const ToTencentLive13ChangeAudioStateRequest& request);
    static ToTencentLive14MutableVideoStreamResponse c_tencent_14_mutable_video_stream(
        const ToTencentLive14MutableVideoStreamRequest& request);
    static ToTencentLive18RoomEnterLeaveTencentResponse c_tencent_18_room_enter_leave_tencent(
        const ToTencentLive18RoomEnterLeaveTencentRequest& request);
    static ToTencentLive19ScreenCaptureTencentResponse c_tencent_19_screen_capture_tencent(
        const ToTencentLive19ScreenCaptureTencentRequest& request);
    static ToTencentLive20ScreenSourceCaptureTencentResponse
    c_tencent_20_screen_source_capture_tencent(
        const ToTencentLive20ScreenSourceCaptureTencentRequest& request);
    static ToTencentLive21GetDeviceListTencentResponse c_tencent_21_get_device_list_tencent(
        const ToTencentLive21GetDeviceListTencentRequest& request);
    static ToTencentLive22CurrentDeviceInfoTencentResponse c_tencent_22_current_device_info_tencent(
        const ToTencentLive22CurrentDeviceInfoTencentRequest& request);
    // Under m_tencent_effect_lock for its whole run.
    static ToTencentLive23EffectPlayingResponse c_tencent_23_effect_playing_tencent(
        const ToTencentLive23EffectPlayingRequest& request);
    static ToTencentLive28ConfigMultipleStreamResponse c_tencent_28_config_multiple_stream(
        const ToTencentLive28ConfigMultipleStreamRequest& request);
    // Blocks while the image entry makes the watermark's image file (it may download it).
    static ToTencentLive29WaterTencentMarkConfigResponse c_tencent_29_water_tencent_mark_config(
        const ToTencentLive29WaterTencentMarkConfigRequest& request);
    static ToTencentLive30RecordControlResponse c_tencent_30_record_control(
        const ToTencentLive30RecordControlRequest& request);
    // Shared-memory commands, answered by the command hub's shared-memory entry through 12_5;
    // an allocation for a remote user also registers that user's render callback.
    static ToTencentLive15AllocSharedMemoryTencentResponse c_tencent_15_alloc_shared_memory_tencent(
        const ToTencentLive15AllocSharedMemoryTencentRequest& request);
    static ToTencentLive16RemoveSharedMemoryTencentResponse
    c_tencent_16_remove_shared_memory_tencent(
        const ToTencentLive16RemoveSharedMemoryTencentRequest& request);
    static ToTencentLive17CaptureFrameToPngBufferTencentResponse
    c_tencent_17_capture_frame_to_png_buffer_tencent(
        const ToTencentLive17CaptureFrameToPngBufferTencentRequest& request);
    static ToTencentLive31CustomVideoCaptureResponse c_tencent_31_custom_video_capture(
        const ToTencentLive31CustomVideoCaptureRequest& request);
    // Diagnostics of the newest root's instances into the log (test_log_info).
    static void test_log_info();
    static ToTencentLive24InstanceConfigResponse c_tencent_24_instance_config(
        const ToTencentLive24InstanceConfigRequest& request);
    static ToTencentLive25InstanceExpandResponse c_tencent_25_instance_expand(
        const ToTencentLive25InstanceExpandRequest& request);
    static ToTencentLive26AllocTencentLiveEngineResponse c_tencent_26_alloc_tencent_live_engine(
        const ToTencentLive26AllocTencentLiveEngineRequest& request);
    static ToTencentLive27GetTencentVersionResponse c_tencent_27_get_tencent_version(
        const ToTencentLive27GetTencentVersionRequest& request);
};

// The dispatcher: -128 for a null response; otherwise the command's answer in the response, 0.
std::int32_t process_to_tencent_live_request(const CommandToTencentLiveClientRequest* request,
                                             CommandToTencentLiveClientResponse* response);

// The oneof field number of the request's command (10 to 31, 100, 1248), 0 for none.
std::uint32_t request_case_number(const CommandToTencentLiveClientRequest& request);

}  // namespace trtc_adapter
