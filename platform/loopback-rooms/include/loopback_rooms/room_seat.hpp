#pragma once
// A member's place in a room: in this process's room directory, or with the loopback room
// service of a room directory, which seats the members of every process that uses that
// directory. After leave() returns the member hears nothing more from the room.

#include <memory>
#include <string>

#include "loopback_rooms/room_directory.hpp"

namespace loopback_rooms {

class RoomSeat {
  public:
    virtual ~RoomSeat() = default;
    virtual void set_video(bool available) = 0;
    // Ignored after leave() and while the seat's video is off.
    virtual void send_frame(const RoomFrame& frame) = 0;
    // The others hear that the member quit.
    virtual void leave() = 0;
};

enum class SeatFailure {
    None,
    Unreachable,  // no service answers in the room directory
    UserSeated,   // the user is already in the room
    Refused,      // the service refused the entry
};

struct SeatTaken {
    std::shared_ptr<RoomSeat> seat;  // null when the entry failed
    SeatFailure failure = SeatFailure::None;
    std::string text;  // what failed
};

// A seat with the room service of `service_directory`, or in this process's own directory when
// that is empty. Members already in the room are announced to `member` before this returns.
SeatTaken take_seat(const std::string& service_directory, const std::string& room,
                    const std::string& user, RoomMember* member);

}  // namespace loopback_rooms
