#include "room_seat.hpp"

#include <cstdlib>

#include "room_peer.hpp"
#include "trtc_sdk/trtc_types.hpp"

namespace trtc::standin {

namespace {

// A seat in this process's own directory.
class LocalSeat final : public RoomSeat {
  public:
    LocalSeat(std::string room, std::string user, RoomMember* member)
        : room_(std::move(room)), user_(std::move(user)), member_(member) {}

    void leave() override {
        if (member_) RoomDirectory::instance().leave(room_, user_, member_);
        member_ = nullptr;
    }

  private:
    const std::string room_;
    const std::string user_;
    RoomMember* member_;
};

}  // namespace

SeatTaken take_seat(const std::string& room, const std::string& user, RoomMember* member) {
    const char* directory = std::getenv("TRTC_ROOM_SERVICE_DIR");
    if (directory && *directory) return RoomPeer::join(directory, room, user, member);
    if (!RoomDirectory::instance().join(room, user, member))
        return {nullptr, ERR_USER_ID_INVALID, "the user is already in the room"};
    return {std::make_shared<LocalSeat>(room, user, member), 0, {}};
}

}  // namespace trtc::standin
