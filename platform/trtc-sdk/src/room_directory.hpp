#pragma once
// The rooms of this process: which sub-clouds are in which room, so that members see each
// other enter and leave. Notices are posted to the members' event threads under the
// directory's lock, which a leaving member takes before its threads stop.

#include <functional>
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
};

class RoomDirectory {
  public:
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
