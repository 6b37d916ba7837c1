#pragma once
// One cloud: the shared instance or a sub-cloud. It keeps its room state, its callbacks, its
// remote views and its processing switch under one lock, reports through its event thread,
// runs a camera thread while the local preview is on and sends the camera's frames to its room;
// it shares one screen source at a time.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "audio_effect_manager.hpp"
#include "loopback_rooms/room_seat.hpp"
#include "media_settings.hpp"
#include "standin_kit/event_thread.hpp"
#include "trtc_sdk/trtc_cloud.hpp"

namespace trtc::standin {

class CloudInstance final : public ITRTCCloud, private loopback_rooms::RoomMember {
  public:
    CloudInstance(std::uint64_t number, bool is_share, bool synchronous);
    ~CloudInstance() override;

    // Leaves the room, stops the camera and the event thread: nothing is called back afterwards.
    void shut_down();
    // Hands the frame to the local render callback on the calling thread; false without one.
    bool render_local(TRTCVideoFrame* frame);
    bool render_remote(const std::string& user, TRTCVideoStreamType stream, TRTCVideoFrame* frame);

    ITRTCCloud* createSubCloud() override;
    void destroySubCloud(ITRTCCloud* subCloud) override;
    void addCallback(ITRTCCloudCallback* callback) override;
    void removeCallback(ITRTCCloudCallback* callback) override;
    void enterRoom(const TRTCParams& params, TRTCAppScene scene) override;
    void exitRoom() override;
    void switchRole(TRTCRoleType role) override;
    void switchRoom(const TRTCSwitchRoomConfig& config) override;
    void setDefaultStreamRecvMode(bool autoRecvAudio, bool autoRecvVideo) override;
    void startPublishMediaStream(TRTCPublishTarget* target, TRTCStreamEncoderParam* params,
                                 TRTCStreamMixingConfig* config) override;
    void updatePublishMediaStream(const char* taskId, TRTCPublishTarget* target,
                                  TRTCStreamEncoderParam* params,
                                  TRTCStreamMixingConfig* config) override;
    void stopPublishMediaStream(const char* taskId) override;
    void startLocalPreview(void* view) override;
    void stopLocalPreview() override;
    std::int32_t setLocalVideoRenderCallback(TRTCVideoPixelFormat format, TRTCVideoBufferType type,
                                             ITRTCVideoRenderCallback* callback) override;
    void startRemoteView(const char* userId, TRTCVideoStreamType streamType, void* view) override;
    void stopRemoteView(const char* userId, TRTCVideoStreamType streamType) override;
    std::int32_t setRemoteVideoRenderCallback(const char* userId, TRTCVideoPixelFormat format,
                                              TRTCVideoBufferType type,
                                              ITRTCVideoRenderCallback* callback) override;
    void setLocalRenderParams(const TRTCRenderParams& params) override;
    void setRemoteRenderParams(const char* userId, TRTCVideoStreamType streamType,
                               const TRTCRenderParams& params) override;
    void setVideoEncoderParam(const TRTCVideoEncParam& params) override;
    void stopAllRemoteView() override;
    void muteLocalVideo(TRTCVideoStreamType streamType, bool mute) override;
    void muteRemoteVideoStream(const char* userId, TRTCVideoStreamType streamType,
                               bool mute) override;
    void muteAllRemoteVideoStreams(bool mute) override;
    void startLocalAudio(TRTCAudioQuality quality) override;
    void stopLocalAudio() override;
    void muteLocalAudio(bool mute) override;
    void muteRemoteAudio(const char* userId, bool mute) override;
    void muteAllRemoteAudio(bool mute) override;
    void setRemoteAudioVolume(const char* userId, std::int32_t volume) override;
    void setAudioCaptureVolume(std::int32_t volume) override;
    void setAudioPlayoutVolume(std::int32_t volume) override;
    void startSystemAudioLoopback(const char* deviceName) override;
    void stopSystemAudioLoopback() override;
    void setSystemAudioLoopbackVolume(std::uint32_t volume) override;
    void enableAudioVolumeEvaluation(std::uint32_t interval, bool enableVad) override;
    ITXDeviceManager* getDeviceManager() override;
    ITXAudioEffectManager* getAudioEffectManager() override;
    std::int32_t enableSmallVideoStream(bool enable,
                                        const TRTCVideoEncParam& smallVideoEncParam) override;
    std::int32_t setRemoteVideoStreamType(const char* userId,
                                          TRTCVideoStreamType streamType) override;
    void setWaterMark(TRTCVideoStreamType streamType, const char* srcData,
                      TRTCWaterMarkSrcType srcType, std::uint32_t nWidth, std::uint32_t nHeight,
                      float xOffset, float yOffset, float fWidthRatio,
                      bool isVisibleOnLocalPreview) override;
    std::int32_t startAudioRecording(const TRTCAudioRecordingParams& params) override;
    void stopAudioRecording() override;
    ITRTCScreenCaptureSourceList* getScreenCaptureSources(const SIZE& thumbSize,
                                                          const SIZE& iconSize) override;
    void selectScreenCaptureTarget(const TRTCScreenCaptureSourceInfo& source,
                                   const RECT& captureRect,
                                   const TRTCScreenCaptureProperty& property) override;
    void startScreenCapture(void* view, TRTCVideoStreamType streamType,
                            TRTCVideoEncParam* encParam) override;
    void stopScreenCapture() override;
    void pauseScreenCapture() override;
    void resumeScreenCapture() override;
    void enableCustomVideoCapture(TRTCVideoStreamType streamType, bool enable) override;
    std::uint64_t generateCustomPTS() override;
    void sendCustomVideoData(TRTCVideoStreamType streamType, TRTCVideoFrame* frame) override;
    std::int32_t setLocalVideoCustomProcessCallback(ITRTCVideoFrameCallback* callback) override;
    std::int32_t enableLocalVideoCustomProcess(bool enable, TRTCVideoPixelFormat format,
                                               TRTCVideoBufferType type) override;
    void setLogLevel(TRTCLogLevel level) override;
    void setLogCompressEnabled(bool enabled) override;
    void setLogDirPath(const char* path) override;
    std::string callExperimentalAPI(const char* json) override;
    const char* getSDKVersion() override;

    // The probe's reports (trtc_standin_probe.hpp), on the event thread.
    void report_probe(std::function<void(ITRTCCloudCallback&)> report);
    void report_music_probe(std::int32_t id, std::function<void(ITXMusicPlayObserver&)> report);
    void report_preload_probe(std::function<void(ITXMusicPreloadObserver&)> report);

  private:
    void notice_remote_enter(const std::string& user) override;
    void notice_remote_leave(const std::string& user, loopback_rooms::LeaveReason reason) override;
    void notice_video(const std::string& user, bool available) override;
    void notice_frame(const std::string& user, const loopback_rooms::RoomFrame& frame) override;
    void notice_error(loopback_rooms::RoomFault fault, const std::string& text) override;
    void notice_lost() override;

    void log(const std::string& text) const;
    // Runs `report` on every registered callback, on the event thread.
    void report(std::function<void(ITRTCCloudCallback&)> report);
    void leave_room_locked(std::unique_lock<std::mutex>& guard);
    // Room notices that come while an entry is under way wait until its result is reported:
    // the members of a room are announced after the entry, as the vendor's cloud does.
    using Notice = std::function<void(ITRTCCloudCallback&)>;
    void begin_entry();
    void room_notice(Notice notice);
    void end_entry(Notice result);
    void stop_camera();
    // Tells the room whether this cloud's video runs: its camera is on and it is an anchor.
    void share_video_state();
    void camera_loop();

    const std::uint64_t number_;
    const bool is_share_;
    standin_kit::EventThread events_;

    std::mutex lock_;
    std::vector<ITRTCCloudCallback*> callbacks_;
    bool in_room_ = false;
    std::shared_ptr<loopback_rooms::RoomSeat> seat_;
    std::set<std::string> publish_tasks_;
    std::uint64_t next_task_ = 1;
    std::string room_;
    std::string user_;
    TRTCRoleType role_ = TRTCRoleAnchor;
    TRTCVideoPixelFormat render_format_ = TRTCVideoPixelFormat_BGRA32;
    ITRTCVideoRenderCallback* local_render_ = nullptr;
    ITRTCVideoFrameCallback* process_ = nullptr;
    bool process_enabled_ = false;
    TRTCVideoPixelFormat process_format_ = TRTCVideoPixelFormat_BGRA32;

    // A remote user's rendering: its callback and format, and whether its view runs.
    struct RemoteView {
        ITRTCVideoRenderCallback* render = nullptr;
        TRTCVideoPixelFormat format = TRTCVideoPixelFormat_BGRA32;
        bool viewing = false;
        bool first_shown = false;
        bool muted = false;
    };
    std::map<std::string, RemoteView> remote_views_;
    std::mutex notice_lock_;
    bool entering_ = false;
    std::vector<Notice> held_notices_;
    // Orders the video state messages of command and camera threads; taken before lock_.
    std::mutex video_state_lock_;

    MediaSettings media_;
    AudioEffectManager effects_;
    // Screen sharing: the selected source's number (0 for the main screen) and the state.
    enum class ScreenShare { Off, Running, Paused };
    std::uint64_t screen_target_ = 0;
    ScreenShare screen_share_ = ScreenShare::Off;
    // Moves the share to `to` when it is in one of `from`; whether it moved.
    bool move_screen_share(std::initializer_list<ScreenShare> from, ScreenShare to);

    // The streams whose custom capture is enabled.
    std::set<TRTCVideoStreamType> custom_streams_;

    std::condition_variable camera_wake_;
    bool camera_on_ = false;
    std::thread camera_;
};

// The text of a C string argument, empty for none.
std::string text_of(const char* text);

}  // namespace trtc::standin
