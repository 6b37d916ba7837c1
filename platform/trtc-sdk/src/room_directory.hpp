#pragma once
// A directory of rooms: which members are in which room, so that members see each other enter
// and leave. The process's own directory seats its sub-clouds; the room service keeps one for
// its connections. Notices reach the members under the directory's lock, which a leaving member
// takes before its threads stop.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace trtc::standin {

class RoomMember {
  public:
    virtual ~RoomMember() = default;
    virtual void notice_remote_enter(const std::string& user) = 0;
    virtual void notice_remote_leave(const std::string& user) = 0;
    // Only from a room service: a message of the member's that the service refused, and the
    // end of the connection while seated.
    virtual void notice_error(std::int32_t /*code*/, const std::string& /*text*/) {}
    virtual void notice_lost() {}
};

class RoomDirectory {
  public:
    // The process's own directory.
    static RoomDirectory& instance();

    // False when the user is already a member of that room (through another sub-cloud).
    bool join(const std::string& room, const std::string& user, RoomMember* member);
    void leave(const std::string& room, const std::string& user, RoomMember* member);

  private:
    struct Seat {
        std::string user;
        RoomMember* member;
    };
    std::mutex lock_;
    std::map<std::string, std::vector<Seat>> rooms_;
};

}  // namespace trtc::standin
