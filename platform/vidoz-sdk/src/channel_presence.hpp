#pragma once
// One joined channel of the engine in the channel service of a channel directory: there it
// meets the users of the channel in every process that uses that directory. Their joins, leaves
// and video starts and stops are reported to the channel's handler on the engine's event thread
// (in the handler's form, see channel_event.hpp), their frames reach the observer's render
// callback on the thread that reads the service, and the engine's camera frames go to them.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "channel_event.hpp"
#include "frame_sink.hpp"
#include "loopback_rooms/room_seat.hpp"
#include "standin_kit/event_thread.hpp"
#include "vidoz_sdk/vidoz_event_handler.hpp"

namespace vidoz::standin {

class ChannelPresence final : public loopback_rooms::RoomMember {
  public:
    ChannelPresence(standin_kit::EventThread& events, FrameSink& sink, std::string channel,
                    uid_t uid, rtc::IRtcEngineEventHandler* handler, bool main_channel);
    // Leaves the channel.
    ~ChannelPresence() override;
    ChannelPresence(const ChannelPresence&) = delete;
    ChannelPresence& operator=(const ChannelPresence&) = delete;

    // Takes the seat with the service of `directory`. A failure is reported as the connection's
    // change to the failed state, and its text is the answer; empty on success.
    std::string join(const std::string& directory);
    // Once the join is reported: the users already there follow, later notices as they come.
    void open();
    // Nothing more is reported or rendered: at once (without ending the seat, so it can be
    // called under the engine's lock), or once leave() returns.
    void mute();
    void leave();
    // A frame of the camera as the engine encoded it (packed BGRA or RGBA); the first one after
    // a stop makes the video available to the channel again.
    void send_frame(const media::base::VideoFrame& frame);
    void stop_video();

  private:
    void notice_remote_enter(const std::string& user) override;
    void notice_remote_leave(const std::string& user, loopback_rooms::LeaveReason reason) override;
    void notice_video(const std::string& user, bool available) override;
    void notice_frame(const std::string& user, const loopback_rooms::RoomFrame& frame) override;
    void notice_error(loopback_rooms::RoomFault fault, const std::string& text) override;
    void notice_lost() override;

    // Milliseconds since the join began.
    int elapsed_ms() const;
    // The event that calls the channel's handler in its form.
    std::function<void()> event_for(PlainReport plain, ConnectionReport connection);
    // Posts the event, held while the join is under way; under the lock.
    void report(PlainReport plain, ConnectionReport connection);

    standin_kit::EventThread& events_;
    FrameSink& sink_;
    const std::string channel_;
    const uid_t uid_;
    rtc::IRtcEngineEventHandler* const handler_;
    const bool main_channel_;
    const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::mutex lock_;
    enum class State { Joining, Open, Left } state_ = State::Joining;
    std::vector<std::function<void()>> held_;
    std::shared_ptr<loopback_rooms::RoomSeat> seat_;
    bool video_ = false;
};

// Presences taken out under the engine's lock, left when this goes: declared before the lock's
// guard, after the lock is left.
struct LeavingPresences {
    std::vector<std::shared_ptr<ChannelPresence>> presences;
    ~LeavingPresences();
};

}  // namespace vidoz::standin
