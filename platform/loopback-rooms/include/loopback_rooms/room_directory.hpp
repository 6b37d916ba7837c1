#pragma once
// A directory of rooms: which members are in which room, so that members see each other enter
// and leave, which of them send video, and each sender's frames. The process's own directory seats
// the process's members; the room service keeps one for its connections. Notices reach the members
// under the directory's lock, which a leaving member takes before its threads stop.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "loopback_rooms/room_frame.hpp"

namespace loopback_rooms {

// How a member left its room: on its own, or with the end of its process or connection.
enum class LeaveReason { Quit, Dropped };

// What went wrong on a member's connection to a room service: the service refused a message of
// the member's, or sent bytes that are no message.
enum class RoomFault { MessageRefused, ServiceInvalid };

class RoomMember {
  public:
    virtual ~RoomMember() = default;
    virtual void notice_remote_enter(const std::string& user) = 0;
    virtual void notice_remote_leave(const std::string& user, LeaveReason reason) = 0;
    virtual void notice_video(const std::string& user, bool available) = 0;
    // Called on the sender's thread; the pixels are valid during the call only.
    virtual void notice_frame(const std::string& user, const RoomFrame& frame) = 0;
    // Only from a room service: a message that one side refused, and the end of the
    // connection while seated.
    virtual void notice_error(RoomFault /*fault*/, const std::string& /*text*/) {}
    virtual void notice_lost() {}
};

class RoomDirectory {
  public:
    // The process's own directory.
    static RoomDirectory& instance();

    // False when the user is already a member of that room (through another member).
    bool join(const std::string& room, const std::string& user, RoomMember* member);
    void leave(const std::string& room, const std::string& user, RoomMember* member,
               LeaveReason reason);
    // A member's video starts or stops; members entering later learn of a running video.
    void set_video(const std::string& room, RoomMember* member, bool available);
    // Hands a member's frame to the others of its room.
    void send_frame(const std::string& room, RoomMember* member, const RoomFrame& frame);

  private:
    struct Seat {
        std::string user;
        RoomMember* member;
        bool video = false;
    };
    std::mutex lock_;
    std::map<std::string, std::vector<Seat>> rooms_;
};

}  // namespace loopback_rooms
