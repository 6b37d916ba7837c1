#pragma once
// A cloud's place in a room: in this process's room directory, or, when the setting
// TRTC_ROOM_SERVICE_DIR names a room directory, with the loopback room service there, which
// seats the users of every process that uses that directory. After leave() returns the member
// hears nothing more from the room.

#include <cstdint>
#include <memory>
#include <string>

#include "room_directory.hpp"

namespace trtc::standin {

class RoomSeat {
  public:
    virtual ~RoomSeat() = default;
    virtual void set_video(bool available) = 0;
    // Ignored after leave() and while the seat's video is off.
    virtual void send_frame(const RoomFrame& frame) = 0;
    virtual void leave() = 0;
};

struct SeatTaken {
    std::shared_ptr<RoomSeat> seat;  // null when the entry failed
    std::int32_t code = 0;           // the entry's failure code
    std::string text;                // what failed, for onError
};

SeatTaken take_seat(const std::string& room, const std::string& user, RoomMember* member);

}  // namespace trtc::standin
