#pragma once
// One cloud: the shared instance or a sub-cloud. It keeps its room state, its callbacks and its
// processing switch under one lock, reports through its event thread and runs a camera thread
// while the local preview is on.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "event_thread.hpp"
#include "room_seat.hpp"
#include "trtc_sdk/trtc_cloud.hpp"

namespace trtc::standin {

class CloudInstance final : public ITRTCCloud, private RoomMember {
  public:
    CloudInstance(std::uint64_t number, bool is_share, bool synchronous);
    ~CloudInstance() override;

    // Leaves the room, stops the camera and the event thread: nothing is called back afterwards.
    void shut_down();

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
    std::int32_t setLocalVideoCustomProcessCallback(ITRTCVideoFrameCallback* callback) override;
    std::int32_t enableLocalVideoCustomProcess(bool enable, TRTCVideoPixelFormat format,
                                               TRTCVideoBufferType type) override;
    void setLogLevel(TRTCLogLevel level) override;
    void setLogCompressEnabled(bool enabled) override;
    void setLogDirPath(const char* path) override;
    std::string callExperimentalAPI(const char* json) override;
    const char* getSDKVersion() override;

  private:
    void notice_remote_enter(const std::string& user) override;
    void notice_remote_leave(const std::string& user) override;
    void notice_error(std::int32_t code, const std::string& text) override;
    void notice_lost() override;

    void log(const std::string& text) const;
    // Runs `report` on every registered callback, on the event thread.
    template <class Report>
    void report(Report report);
    void leave_room_locked(std::unique_lock<std::mutex>& guard);
    void stop_camera();
    void camera_loop();

    const std::uint64_t number_;
    const bool is_share_;
    EventThread events_;

    std::mutex lock_;
    std::vector<ITRTCCloudCallback*> callbacks_;
    bool in_room_ = false;
    std::shared_ptr<RoomSeat> seat_;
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

    std::condition_variable camera_wake_;
    bool camera_on_ = false;
    std::thread camera_;
};

}  // namespace trtc::standin
