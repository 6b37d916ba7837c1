#pragma once
// The process's engine: channel, media and device state under one lock, the event thread that
// calls the handler back, and one capture thread per capturing camera source. Interfaces handed
// out by queryInterface share it and fail once it is released.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "audio_effects.hpp"
#include "audio_mixing.hpp"
#include "capture_thread.hpp"
#include "channel_presence.hpp"
#include "frame_sink.hpp"
#include "standin_kit/event_thread.hpp"
#include "vidoz_sdk/vidoz_rtc_engine.hpp"

namespace vidoz::standin {

class RtcEngineImpl final : public rtc::IRtcEngineEx,
                            public std::enable_shared_from_this<RtcEngineImpl> {
  public:
    RtcEngineImpl();
    ~RtcEngineImpl() override;

    // The live engine, made when there is none; and its release.
    static RtcEngineImpl* create();
    static void release_live();
    static bool alive();
    // The live engine, or null.
    static std::shared_ptr<RtcEngineImpl> live();
    static int running_threads();
    // Runs `report` with the handler on the event thread and waits for it; -ERR_NOT_INITIALIZED
    // without a handler.
    int report_event(const std::function<void(rtc::IRtcEngineEventHandler&)>& report);
    // The dual-stream state of a channel of the live engine, for the probe.
    static std::int32_t dual_stream_mode_of(const std::string& channel, uid_t local_uid);
    static std::int32_t remote_stream_type_of(const std::string& channel, uid_t local_uid,
                                              uid_t remote_uid);

    int initialize(const rtc::RtcEngineContext& context) override;
    int queryInterface(INTERFACE_ID_TYPE iid, void** inter) override;
    const char* getVersion(int* build) override;
    int setChannelProfile(rtc::CHANNEL_PROFILE_TYPE profile) override;
    int setClientRole(rtc::CLIENT_ROLE_TYPE role) override;
    int joinChannel(const char* token, const char* channelId, uid_t uid,
                    const rtc::ChannelMediaOptions& options) override;
    int updateChannelMediaOptions(const rtc::ChannelMediaOptions& options) override;
    int leaveChannel(const rtc::LeaveChannelOptions& options) override;
    int enableVideo() override;
    int disableVideo() override;
    int enableLocalVideo(bool enabled) override;
    int muteLocalVideoStream(bool mute) override;
    int enableAudio() override;
    int disableAudio() override;
    int enableLocalAudio(bool enabled) override;
    int muteLocalAudioStream(bool mute) override;
    int startCameraCapture(media::VIDEO_SOURCE_TYPE sourceType,
                           const rtc::CameraCapturerConfiguration& config) override;
    int stopCameraCapture(media::VIDEO_SOURCE_TYPE sourceType) override;
    int setCameraCapturerConfiguration(const rtc::CameraCapturerConfiguration& config) override;
    rtc::IScreenCaptureSourceList* getScreenCaptureSources(const rtc::SIZE& thumbSize,
                                                           const rtc::SIZE& iconSize,
                                                           bool includeScreen) override;
    int startScreenCaptureByDisplayId(std::uint32_t displayId, const rtc::Rectangle& regionRect,
                                      const rtc::ScreenCaptureParameters& captureParams) override;
    int startScreenCaptureByWindowId(rtc::view_t windowId, const rtc::Rectangle& regionRect,
                                     const rtc::ScreenCaptureParameters& captureParams) override;
    int startScreenCapture(media::VIDEO_SOURCE_TYPE sourceType,
                           const rtc::ScreenCaptureConfiguration& config) override;
    int stopScreenCapture(media::VIDEO_SOURCE_TYPE sourceType) override;
    int setCameraDeviceOrientation(media::VIDEO_SOURCE_TYPE type,
                                   rtc::VIDEO_ORIENTATION orientation) override;
    int setScreenCaptureOrientation(media::VIDEO_SOURCE_TYPE type,
                                    rtc::VIDEO_ORIENTATION orientation) override;
    int setVideoEncoderConfiguration(const rtc::VideoEncoderConfiguration& config) override;
    int setVideoEncoderConfigurationEx(const rtc::VideoEncoderConfiguration& config,
                                       const rtc::RtcConnection& connection) override;
    int enableLoopbackRecording(bool enabled, const char* deviceName) override;
    int adjustLoopbackRecordingVolume(int volume) override;
    int enableAudioVolumeIndication(int interval, int smooth, bool reportVad) override;
    int muteRemoteAudioStream(uid_t uid, bool mute) override;
    int muteRemoteVideoStream(uid_t uid, bool mute) override;
    int enableLoopbackRecordingEx(const rtc::RtcConnection& connection, bool enabled,
                                  const char* deviceName) override;
    int enableAudioVolumeIndicationEx(int interval, int smooth, bool reportVad,
                                      const rtc::RtcConnection& connection) override;
    int muteRemoteAudioStreamEx(uid_t uid, bool mute,
                                const rtc::RtcConnection& connection) override;
    int muteRemoteVideoStreamEx(uid_t uid, bool mute,
                                const rtc::RtcConnection& connection) override;
    int joinChannelEx(const char* token, const rtc::RtcConnection& connection,
                      const rtc::ChannelMediaOptions& options,
                      rtc::IRtcEngineEventHandler* eventHandler) override;
    int updateChannelMediaOptionsEx(const rtc::ChannelMediaOptions& options,
                                    const rtc::RtcConnection& connection) override;
    int leaveChannelEx(const rtc::RtcConnection& connection) override;
    int muteLocalVideoStreamEx(bool mute, const rtc::RtcConnection& connection) override;
    int muteLocalAudioStreamEx(bool mute, const rtc::RtcConnection& connection) override;
    int setDualStreamMode(rtc::SIMULCAST_STREAM_MODE mode,
                          const rtc::SimulcastStreamConfig& streamConfig) override;
    int enableDualStreamMode(bool enabled, const rtc::SimulcastStreamConfig& streamConfig) override;
    int setRemoteVideoStreamType(uid_t uid, rtc::VIDEO_STREAM_TYPE streamType) override;
    int setDualStreamModeEx(rtc::SIMULCAST_STREAM_MODE mode,
                            const rtc::SimulcastStreamConfig& streamConfig,
                            const rtc::RtcConnection& connection) override;
    int enableDualStreamModeEx(bool enabled, const rtc::SimulcastStreamConfig& streamConfig,
                               const rtc::RtcConnection& connection) override;
    int setRemoteVideoStreamTypeEx(uid_t uid, rtc::VIDEO_STREAM_TYPE streamType,
                                   const rtc::RtcConnection& connection) override;
    int addVideoWatermark(const char* watermarkUrl, const rtc::WatermarkOptions& options) override;
    int clearVideoWatermarks() override;
    int addVideoWatermarkEx(const char* watermarkUrl, const rtc::WatermarkOptions& options,
                            const rtc::RtcConnection& connection) override;
    int clearVideoWatermarkEx(const rtc::RtcConnection& connection) override;
    video_track_id_t createCustomVideoTrack() override;
    int destroyCustomVideoTrack(video_track_id_t videoTrackId) override;
    std::int64_t getCurrentMonotonicTimeInMs() override;

    // The media engine's pushVideoFrame: checks the frame and the track, records the frame and
    // loops it back to the observer as a capture frame of the custom source.
    int push_custom_frame(const media::base::ExternalVideoFrame* frame, video_track_id_t track);
    int adjustUserPlaybackSignalVolume(uid_t uid, int volume) override;
    int adjustRecordingSignalVolume(int volume) override;
    int adjustUserPlaybackSignalVolumeEx(uid_t uid, int volume,
                                         const rtc::RtcConnection& connection) override;
    int adjustRecordingSignalVolumeEx(int volume, const rtc::RtcConnection& connection) override;
    int startAudioMixing(const char* filePath, bool loopback, int cycle) override;
    int startAudioMixing(const char* filePath, bool loopback, int cycle, int startPos) override;
    int pauseAudioMixing() override;
    int resumeAudioMixing() override;
    int stopAudioMixing() override;
    int preloadEffect(int soundId, const char* filePath, int startPos) override;
    int playEffect(int soundId, const char* filePath, int loopCount, double pitch, double pan,
                   int gain, bool publish, int startPos) override;
    int pauseEffect(int soundId) override;
    int pauseAllEffects() override;
    int resumeEffect(int soundId) override;
    int stopEffect(int soundId) override;
    int stopAllEffects() override;
    int unloadEffect(int soundId) override;
    int unloadAllEffects() override;
    int setEffectsVolume(int volume) override;
    int getEffectsVolume() override;
    int setVolumeOfEffect(int soundId, int volume) override;
    int getVolumeOfEffect(int soundId) override;
    int setEffectPosition(int soundId, int pos) override;
    int getEffectCurrentPosition(int soundId) override;
    int getEffectDuration(const char* filePath) override;
    int pauseAllChannelMediaRelay() override;
    int resumeAllChannelMediaRelay() override;

    // For the queried interfaces: the checks and the state they share with the engine.
    std::unique_lock<std::mutex> usable(int& code);
    FrameSink& sink() { return sink_; }
    // A remote user of a joined channel starting or stopping its video (see the probe).
    int start_remote_video(const std::string& channel, uid_t uid, int width, int height);
    int stop_remote_video(const std::string& channel, uid_t uid);
    std::string& device(const std::string& kind) { return devices_[kind]; }

  private:
    using ChannelKey = std::pair<std::string, uid_t>;

    // 0, or the code of a call the engine cannot take (released, not initialised).
    int check_ready() const;
    // 0, or the code for a camera configuration the engine refuses.
    static int check_camera(const rtc::CameraCapturerConfiguration& config);
    // Starts the capture thread of a source that is not capturing; under the lock.
    int start_capture(const std::string& line, media::VIDEO_SOURCE_TYPE source, int width,
                      int height);
    // Takes the thread of a capturing source out, for the caller to end after leaving the lock.
    int stop_capture(const std::string& line, media::VIDEO_SOURCE_TYPE source,
                     std::unique_ptr<CaptureThread>& stopped);
    // 0 when the connection is one of the additional channels, else the code; under the lock.
    int check_connection(const rtc::RtcConnection& connection) const;
    // Whether the main channel or an additional one is that channel; under the lock.
    bool channel_joined(const std::string& channel) const;
    void post_join(const rtc::RtcConnection& connection, rtc::IRtcEngineEventHandler* handler,
                   bool main_channel);
    // With VIDOZ_CHANNEL_SERVICE_DIR set, seats the channel's user with the channel service of
    // that directory; false when that failed (reported to the handler). Under the lock.
    bool enter_channel_service(const rtc::RtcConnection& connection,
                               rtc::IRtcEngineEventHandler* handler, bool main_channel);
    // After the join was posted, the channel's users follow; under the lock.
    void open_channel_presence(const ChannelKey& key);
    // Takes the channel's presence out into `left`; under the lock.
    void take_channel_presence(const ChannelKey& key, LeavingPresences& left);
    // The primary camera's encoded frames go to every channel seated with the service; its stop
    // ends its video there.
    void share_camera_frame(media::VIDEO_SOURCE_TYPE source, const media::base::VideoFrame& frame);
    void stop_channel_video();
    std::vector<std::shared_ptr<ChannelPresence>> seated_channels();
    void post_leave(const rtc::RtcConnection& connection, rtc::IRtcEngineEventHandler* handler,
                    bool main_channel);
    void shut_down();
    // The dual-stream calls of a channel (the main one when `connection` is null); under the lock.
    int set_dual_stream(const std::string& line, const rtc::RtcConnection* connection,
                        rtc::SIMULCAST_STREAM_MODE mode, const rtc::SimulcastStreamConfig& config);
    int add_watermark(const std::string& line, const rtc::RtcConnection* connection,
                      const char* url);
    int clear_watermarks(const std::string& line, const rtc::RtcConnection* connection);
    int set_remote_stream(const std::string& line, const rtc::RtcConnection* connection, uid_t uid,
                          rtc::VIDEO_STREAM_TYPE type);
    // Takes the render threads of a channel's remote users out, for the caller to end after
    // leaving the lock; under the lock.
    void take_remote_videos(const std::string& channel,
                            std::vector<std::unique_ptr<CaptureThread>>& ended);
    // Starts the render thread of a remote user; under the lock.
    void add_remote_video(const ChannelKey& key, int width, int height);
    // The users named by VIDOZ_STANDIN_REMOTE_VIDEO_USERS start sending on the channel; under
    // the lock.
    void start_configured_remote_videos(const std::string& channel);
    // Report an effect or the mixed file that played to its end, on the event thread.
    void post_effect_finished(int sound_id);
    void post_mixing_finished();
    // The handler, null once released.
    rtc::IRtcEngineEventHandler* live_handler();

    mutable std::mutex lock_;
    bool initialized_ = false;
    bool released_ = false;
    rtc::IRtcEngineEventHandler* handler_ = nullptr;
    rtc::CHANNEL_PROFILE_TYPE profile_ = rtc::CHANNEL_PROFILE_LIVE_BROADCASTING;
    rtc::CLIENT_ROLE_TYPE role_ = rtc::CLIENT_ROLE_AUDIENCE;
    std::optional<ChannelKey> main_channel_;
    // Additional channels with the handler each reports to.
    std::map<ChannelKey, rtc::IRtcEngineEventHandler*> ex_channels_;
    std::map<std::string, std::string> devices_;
    bool video_enabled_ = false;
    bool audio_enabled_ = true;
    // Per channel (the main channel under the empty name): its dual-stream mode, and the stream
    // asked of each remote user.
    std::map<ChannelKey, rtc::SIMULCAST_STREAM_MODE> dual_stream_modes_;
    std::map<std::pair<ChannelKey, uid_t>, rtc::VIDEO_STREAM_TYPE> remote_stream_types_;
    // Per channel: the image files of its watermarks, in the order added.
    std::map<ChannelKey, std::vector<std::string>> watermarks_;
    // Custom video tracks made and not destroyed; track 0 is always there.
    std::set<video_track_id_t> custom_tracks_;
    video_track_id_t next_custom_track_ = 1;
    FrameSink sink_{[this](media::VIDEO_SOURCE_TYPE source, const media::base::VideoFrame& frame) {
        share_camera_frame(source, frame);
    }};
    // The channels seated with the channel service; written under both locks, read by the
    // camera's thread under its own.
    std::mutex presences_lock_;
    std::map<ChannelKey, std::shared_ptr<ChannelPresence>> presences_;
    std::map<media::VIDEO_SOURCE_TYPE, std::unique_ptr<CaptureThread>> captures_;
    // The render thread of each remote user sending video, by channel and user.
    std::map<ChannelKey, std::unique_ptr<CaptureThread>> remote_videos_;
    standin_kit::EventThread events_;
    // After the event thread: they stop before it goes.
    AudioEffects effects_{[this](int sound_id) { post_effect_finished(sound_id); }};
    AudioMixing mixing_{[this] { post_mixing_finished(); }};
};

}  // namespace vidoz::standin
