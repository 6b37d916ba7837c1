#include "channel_presence.hpp"

#include <fmt/format.h>

#include <charconv>

#include "call_log.hpp"
#include "loopback_rooms/room_wire.hpp"

namespace vidoz::standin {

namespace {

// The channel's users are named by their uid in decimal; other names are no user of ours.
bool uid_of(const std::string& user, uid_t& uid) {
    const auto [end, failed] = std::from_chars(user.data(), user.data() + user.size(), uid);
    return failed == std::errc{} && end == user.data() + user.size();
}

rtc::CONNECTION_CHANGED_REASON_TYPE failure_reason(loopback_rooms::SeatFailure failure) {
    if (failure == loopback_rooms::SeatFailure::UserSeated)
        return rtc::CONNECTION_CHANGED_SAME_UID_LOGIN;
    if (failure == loopback_rooms::SeatFailure::Refused)
        return rtc::CONNECTION_CHANGED_REJECTED_BY_SERVER;
    return rtc::CONNECTION_CHANGED_JOIN_FAILED;
}

}  // namespace

ChannelPresence::ChannelPresence(standin_kit::EventThread& events, FrameSink& sink,
                                 std::string channel, uid_t uid,
                                 rtc::IRtcEngineEventHandler* handler, bool main_channel)
    : events_(events),
      sink_(sink),
      channel_(std::move(channel)),
      uid_(uid),
      handler_(handler),
      main_channel_(main_channel) {}

ChannelPresence::~ChannelPresence() { leave(); }

int ChannelPresence::elapsed_ms() const {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - started_)
                                .count());
}

LeavingPresences::~LeavingPresences() {
    for (const auto& presence : presences) presence->leave();
}

std::string ChannelPresence::join(const std::string& directory) {
    auto taken = loopback_rooms::take_seat(directory, channel_, std::to_string(uid_), this);
    std::lock_guard guard(lock_);
    if (taken.seat) {
        seat_ = std::move(taken.seat);
        return {};
    }
    // The channel was never joined: only the failure is reported.
    state_ = State::Left;
    held_.clear();
    const auto reason = failure_reason(taken.failure);
    events_.post(event_for(
        [reason](rtc::IRtcEngineEventHandler& handler) {
            handler.onConnectionStateChanged(rtc::CONNECTION_STATE_FAILED, reason);
        },
        [reason](rtc::IRtcEngineEventHandlerEx& handler, const rtc::RtcConnection& connection) {
            handler.onConnectionStateChanged(connection, rtc::CONNECTION_STATE_FAILED, reason);
        }));
    return taken.text.empty() ? "the channel service refused the join" : taken.text;
}

void ChannelPresence::open() {
    std::lock_guard guard(lock_);
    if (state_ != State::Joining) return;
    state_ = State::Open;
    for (auto& held : held_) events_.post(std::move(held));
    held_.clear();
}

void ChannelPresence::mute() {
    std::lock_guard guard(lock_);
    state_ = State::Left;
    held_.clear();
}

void ChannelPresence::leave() {
    std::shared_ptr<loopback_rooms::RoomSeat> seat;
    {
        std::lock_guard guard(lock_);
        state_ = State::Left;
        held_.clear();
        seat = std::move(seat_);
    }
    // Outside the lock: the seat waits for the thread that delivers the notices, which may be
    // rendering a frame.
    if (seat) seat->leave();
}

void ChannelPresence::send_frame(const media::base::VideoFrame& frame) {
    const std::size_t size = static_cast<std::size_t>(frame.yStride) * frame.height;
    // A frame that the service would not take in one message (its pixels and a few bytes of
    // fields) is not sent.
    constexpr std::size_t kFieldRoom = 64;
    if (frame.width <= 0 || frame.height <= 0 || frame.yStride != frame.width * 4 ||
        size + kFieldRoom > loopback_rooms::kWireDefaultLimit)
        return;
    const loopback_rooms::RoomFrame shared{static_cast<std::uint32_t>(frame.width),
                                           static_cast<std::uint32_t>(frame.height),
                                           camera_pattern_number(frame.yBuffer),
                                           frame.type == media::base::VIDEO_PIXEL_RGBA
                                               ? loopback_rooms::PixelOrder::Rgba32
                                               : loopback_rooms::PixelOrder::Bgra32,
                                           reinterpret_cast<const char*>(frame.yBuffer),
                                           size};
    std::lock_guard guard(lock_);
    if (state_ == State::Left || !seat_) return;
    if (!std::exchange(video_, true)) seat_->set_video(true);
    seat_->send_frame(shared);
}

void ChannelPresence::stop_video() {
    std::lock_guard guard(lock_);
    if (seat_ && std::exchange(video_, false)) seat_->set_video(false);
}

std::function<void()> ChannelPresence::event_for(PlainReport plain, ConnectionReport connection) {
    return channel_event(handler_, channel_, uid_, main_channel_, std::move(plain),
                         std::move(connection));
}

void ChannelPresence::report(PlainReport plain, ConnectionReport connection) {
    if (state_ == State::Left) return;
    auto event = event_for(std::move(plain), std::move(connection));
    if (state_ == State::Joining)
        held_.push_back(std::move(event));
    else
        events_.post(std::move(event));
}

void ChannelPresence::notice_remote_enter(const std::string& user) {
    uid_t uid = 0;
    if (!uid_of(user, uid)) return;
    const int elapsed = elapsed_ms();
    std::lock_guard guard(lock_);
    CallLog::instance().append(fmt::format("onUserJoined channel={} uid={}", channel_, uid));
    report([uid,
            elapsed](rtc::IRtcEngineEventHandler& handler) { handler.onUserJoined(uid, elapsed); },
           [uid, elapsed](rtc::IRtcEngineEventHandlerEx& handler,
                          const rtc::RtcConnection& connection) {
               handler.onUserJoined(connection, uid, elapsed);
           });
}

void ChannelPresence::notice_remote_leave(const std::string& user,
                                          loopback_rooms::LeaveReason reason) {
    uid_t uid = 0;
    if (!uid_of(user, uid)) return;
    const auto offline = reason == loopback_rooms::LeaveReason::Dropped ? rtc::USER_OFFLINE_DROPPED
                                                                        : rtc::USER_OFFLINE_QUIT;
    std::lock_guard guard(lock_);
    CallLog::instance().append(fmt::format("onUserOffline channel={} uid={} reason={}", channel_,
                                           uid, static_cast<int>(offline)));
    report([uid,
            offline](rtc::IRtcEngineEventHandler& handler) { handler.onUserOffline(uid, offline); },
           [uid, offline](rtc::IRtcEngineEventHandlerEx& handler,
                          const rtc::RtcConnection& connection) {
               handler.onUserOffline(connection, uid, offline);
           });
}

void ChannelPresence::notice_video(const std::string& user, bool available) {
    uid_t uid = 0;
    if (!uid_of(user, uid)) return;
    const auto state =
        available ? rtc::REMOTE_VIDEO_STATE_DECODING : rtc::REMOTE_VIDEO_STATE_STOPPED;
    const auto reason = available ? rtc::REMOTE_VIDEO_STATE_REASON_REMOTE_UNMUTED
                                  : rtc::REMOTE_VIDEO_STATE_REASON_REMOTE_MUTED;
    const int elapsed = elapsed_ms();
    std::lock_guard guard(lock_);
    report(
        [=](rtc::IRtcEngineEventHandler& handler) {
            handler.onRemoteVideoStateChanged(uid, state, reason, elapsed);
        },
        [=](rtc::IRtcEngineEventHandlerEx& handler, const rtc::RtcConnection& connection) {
            handler.onRemoteVideoStateChanged(connection, uid, state, reason, elapsed);
        });
}

void ChannelPresence::notice_frame(const std::string& user,
                                   const loopback_rooms::RoomFrame& frame) {
    uid_t uid = 0;
    if (!uid_of(user, uid)) return;
    {
        std::lock_guard guard(lock_);
        if (state_ != State::Open) return;
    }
    // Rendered without the lock: leave() waits for this thread once the seat is ended.
    sink_.deliver_remote(channel_, uid, frame);
}

void ChannelPresence::notice_error(loopback_rooms::RoomFault, const std::string& text) {
    std::lock_guard guard(lock_);
    if (state_ == State::Left) return;
    rtc::IRtcEngineEventHandler* handler = handler_;
    events_.post([handler, text] { handler->onError(ERR_FAILED, text.c_str()); });
}

void ChannelPresence::notice_lost() {
    std::lock_guard guard(lock_);
    CallLog::instance().append("onConnectionLost channel=" + channel_);
    report([](rtc::IRtcEngineEventHandler& handler) { handler.onConnectionLost(); },
           [](rtc::IRtcEngineEventHandlerEx& handler, const rtc::RtcConnection& connection) {
               handler.onConnectionLost(connection);
           });
}

}  // namespace vidoz::standin
