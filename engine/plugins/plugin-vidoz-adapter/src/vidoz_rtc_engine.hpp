#pragma once
// The wrapper of one Vidoz engine: what command 13 makes and the interface names by its handle
// (the wrapper's address) in later commands. Wrappers live until the process ends; a handle is
// accepted only when it names a wrapper that command 13 made in this process. Command 38 clears
// both engine interfaces under the exclusive side of the engine lock, and every other engine
// command holds its shared side while it runs, so a release waits for running commands and no
// command reaches a released engine.

#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>

#include "vidoz_messages.hpp"
#include "vidoz_sdk/vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

class VidozRtcEventHandler;
class TemporaryVideoFrameObserver;

class VidozRtcEngine {
  public:
    VidozRtcEngine();
    ~VidozRtcEngine();
    VidozRtcEngine(const VidozRtcEngine&) = delete;
    VidozRtcEngine& operator=(const VidozRtcEngine&) = delete;

    vidoz::util::AutoPtr<vidoz::media::IMediaEngine> m_media_engine;
    vidoz::util::AutoPtr<vidoz::rtc::IVideoDeviceManager> m_video_device_manager;
    vidoz::util::AutoPtr<vidoz::rtc::IAudioDeviceManager> m_audio_device_manager;
    std::unique_ptr<VidozRtcEventHandler> m_event_handler;
    std::unique_ptr<VidozRtcEventHandler> m_second_event_handler;
    std::unique_ptr<TemporaryVideoFrameObserver> m_video_frame_observer;
    vidoz::rtc::IRtcEngine* m_rtc_engine = nullptr;
    vidoz::rtc::IRtcEngineEx* m_rtc_engine_ex = nullptr;

    // Exclusive: engine creation, leaving a channel, release. Shared: every other engine command.
    static std::shared_mutex m_vidoz_engine_lock;
    // Serialises command 41 in the process, from its request to its reply.
    static std::mutex m_vidoz_engine_effect_lock;

    std::uint64_t handle() const;

    // The wrapper that a handle names, with the shared side of the engine lock held for as long
    // as the command uses it.
    class Held {
      public:
        Held(std::shared_lock<std::shared_mutex> lock, VidozRtcEngine* engine)
            : lock_(std::move(lock)), engine_(engine) {}
        VidozRtcEngine* operator->() const { return engine_; }
        VidozRtcEngine& operator*() const { return *engine_; }

      private:
        std::shared_lock<std::shared_mutex> lock_;
        VidozRtcEngine* engine_;
    };
    // Fails with "engine pointer is no engine of this process: {}" or, for a released engine,
    // "vidoz live engine released".
    static std::expected<Held, std::string> hold_engine(std::uint64_t handle);
    // The wrapper of this process at that handle, else null; call under the engine lock.
    static VidozRtcEngine* find_engine(std::uint64_t handle);
    // Whether a wrapper other than `except` still uses that engine; call under the engine lock.
    static bool engine_in_use(const vidoz::rtc::IRtcEngine* engine, const VidozRtcEngine* except);
    // Records a wrapper that command 13 completed; call under the exclusive engine lock.
    static void keep_engine(std::unique_ptr<VidozRtcEngine> engine);

    // Sets the observer's read-write flag, building and registering the observer on first use.
    std::int32_t set_observer_read_write(bool read_write);
    // The device manager, queried on first use; null after a failed query, which appends its
    // reason to `error`.
    vidoz::util::AutoPtr<vidoz::rtc::IVideoDeviceManager>& get_or_init_video_manager(
        std::string& error);
    vidoz::util::AutoPtr<vidoz::rtc::IAudioDeviceManager>& get_or_init_audio_manager(
        std::string& error);

    // Vendor pixel format 4 (RGBA) when the launch parameters ask for RGBA frames, else 2 (BGRA).
    static vidoz::media::base::VIDEO_PIXEL_FORMAT c_13_convert_to_engine_format();

    static vidoz::rtc::CLIENT_ROLE_TYPE c_14_convert_client_role(std::int32_t role);
    static vidoz::rtc::VIDEO_STREAM_TYPE c_17_convert_video_stream_type_from_proto_to_vidoz(
        std::int32_t type);
    static vidoz::rtc::CHANNEL_PROFILE_TYPE c_17_convert_profile_type(std::int32_t profile);
    // Every option unset but those present in the message; the token text stays the message's.
    static vidoz::rtc::ChannelMediaOptions c_17_set_join_channel_media_option_from_proto(
        const ChannelMediaOption& option);
    // A message rectangle as the engine's, one to one (commands 19 and 39).
    static vidoz::rtc::Rectangle convert_proto_rectangle_to_vidoz(
        const IntegerRectangle& rectangle);
    static vidoz::rtc::RtcConnection c_17_convert_to_vidoz_rtc_connection(
        const ChannelJoinedInfo& info);

    // The encoder and orientation conversions; unknown values give the engine's default.
    static vidoz::rtc::VIDEO_CODEC_TYPE convert_codec_type(std::int32_t codec);
    static vidoz::rtc::ORIENTATION_MODE convert_orientation_mode(std::int32_t mode);
    static vidoz::rtc::DEGRADATION_PREFERENCE convert_degradation(std::int32_t preference);
    static vidoz::rtc::VIDEO_MIRROR_MODE_TYPE convert_mirror_mode_type(std::int32_t mode);
    static vidoz::rtc::VIDEO_ORIENTATION convert_video_orientation(std::int32_t orientation);
    static vidoz::media::VIDEO_SOURCE_TYPE c_37_convert_video_source_type_enum_from_proto(
        std::int32_t type);
    static std::int32_t c_37_convert_video_source_type_enum_to_proto(
        vidoz::media::VIDEO_SOURCE_TYPE type);

    static ToVidoz10GetVersionResponse c_10_get_version(const ToVidoz10GetVersionRequest& request);
    static ToVidoz11DebugMessageResponse c_11_debug_message(
        const ToVidoz11DebugMessageRequest& request);
    static ToVidoz12SetVideoMirrorResponse c_12_set_video_mirror(
        const ToVidoz12SetVideoMirrorRequest& request);
    static ToVidoz13AllocRtcEngineResponse c_13_alloc_rtc_engine(
        const ToVidoz13AllocRtcEngineRequest& request);
    static ToVidoz14SetClientRoleResponse c_14_set_client_role(
        const ToVidoz14SetClientRoleRequest& request);
    static ToVidoz15EnableVideoResponse c_15_set_enable_video(
        const ToVidoz15EnableVideoRequest& request);
    static ToVidoz16EnableAudioResponse c_16_set_enable_audio(
        const ToVidoz16EnableAudioRequest& request);
    static ToVidoz17JoinChannelResponse c_17_set_join_channel(
        const ToVidoz17JoinChannelRequest& request);
    static ToVidoz21UpdateChannelMediaOptionResponse c_21_update_join_media_option(
        const ToVidoz21UpdateChannelMediaOptionRequest& request);
    static ToVidoz22LeaveChannelResponse c_22_user_leave_channel(
        const ToVidoz22LeaveChannelRequest& request);
    static ToVidoz18GetScreenCaptureSourceResponse c_18_get_screen_sharing_source(
        const ToVidoz18GetScreenCaptureSourceRequest& request);
    static ToVidoz19StartScreenCaptureResponse c_19_start_screen_capture(
        const ToVidoz19StartScreenCaptureRequest& request);
    static ToVidoz23StopScreenCaptureResponse c_23_stop_screen_capture(
        const ToVidoz23StopScreenCaptureRequest& request);
    static ToVidoz20StartVideoCaptureResponse c_20_start_video_camera(
        const ToVidoz20StartVideoCameraRequest& request);
    static ToVidoz24StopCameraCaptureResponse c_24_stop_camera_capture(
        const ToVidoz24StopCameraCaptureRequest& request);
    static ToVidoz25RemoveSharedMemoryResponse c_25_remove_shared_memory(
        const ToVidoz25RemoveSharedMemoryRequest& request);
    static ToVidoz27AllocSharedMemoryResponse c_27_alloc_shared_memory(
        const ToVidoz27AllocSharedMemoryRequest& request);
    static ToVidoz26ConfigLoopBackRecordResponse c_26_enable_loop_back_record(
        const ToVidoz26ConfigLoopBackRecordRequest& request);
    static ToVidoz28EnableAudioVolumeIndicationResponse c_28_enable_audio_volume_indication(
        const ToVidoz28EnableAudioVolumeIndicationRequest& request);
    static ToVidoz29MuteRemoteStreamResponse c_29_mute_remote_stream(
        const ToVidoz29MuteRemoteStreamRequest& request);
    static ToVidoz30GetDeviceListResponse c_30_get_device_list(
        const ToVidoz30GetDeviceListRequest& request);
    static ToVidoz31SetCurrentDeviceResponse c_31_set_current_device(
        const ToVidoz31SetCurrentDeviceRequest& request);
    static ToVidoz32GetCurrentDeviceResponse c_32_get_current_device(
        const ToVidoz32GetCurrentDeviceRequest& request);
    static ToVidoz33SetAudioVolumeResponse c_33_set_audio_volume(
        const ToVidoz33SetAudioVolumeRequest& request);
    static ToVidoz34SetEngineParameterResponse c_34_set_engine_parameter(
        const ToVidoz34SetEngineParameterRequest& request);
    static ToVidoz35AudioMixingControlResponse c_35_audio_mixing_control(
        const ToVidoz35AudioMixingControlRequest& request);
    // Command 39: adds or clears a watermark, its image made a file by export 60_0.
    static ToVidoz39WaterVidozMarkConfigResponse c_39_water_vidoz_mark_config(
        const ToVidoz39WaterVidozMarkConfigRequest& request);
    // Command 40: the command hub's PNG snapshots of the named frame channels.
    static ToVidoz40CaptureFrameToPngBufferResponse c_40_capture_frame_to_png_buffer(
        const ToVidoz40CaptureFrameToPngBufferRequest& request);
    static ToVidoz41EffectControlResponse c_41_effect_control(
        const ToVidoz41EffectControlRequest& request);
    static ToVidoz36SetVideoEncodeConfigurationResponse c_36_set_video_encode_configuration(
        const ToVidoz36SetVideoEncodeConfigurationRequest& request);
    static ToVidoz37SetVideoDeviceOrientationResponse c_37_set_video_device_orientation(
        const ToVidoz37SetVideoDeviceOrientationRequest& request);
    static ToVidoz44CameraDeviceConfigResponse c_44_camera_device_config(
        const ToVidoz44CameraDeviceConfigRequest& request);
    static ToVidoz38FreeVidozLiveEngineResponse c_38_free_vidoz_live_engine(
        const ToVidoz38FreeVidozLiveEngineRequest& request);
    static ToVidoz45CreateCustomVideoTrackResponse c_45_create_custom_video_track(
        const ToVidoz45CreateCustomVideoTrackRequest& request);
    static ToVidoz46DestroyCustomVideoTrackResponse c_46_destroy_custom_video_track(
        const ToVidoz46DestroyCustomVideoTrackRequest& request);
    static ToVidoz47CustomVideoCaptureResponse c_47_custom_video_capture(
        const ToVidoz47CustomVideoCaptureRequest& request);
    static ToVidoz42GetVidozVersionResponse c_42_get_vidoz_version(
        const ToVidoz42GetVidozVersionRequest& request);
    // Command 43, the dual-stream command.
    static ToVidoz43SetVidozMultipleStreamResponse c_43_get_vidoz_version(
        const ToVidoz43SetVidozMultipleStreamRequest& request);
    // Command 43's stream configuration: zeros when the request has none.
    static vidoz::rtc::SimulcastStreamConfig c_43_convert_to_vidoz_stream_config(
        const StreamModeConfig* config);
};

}  // namespace vidoz_adapter
