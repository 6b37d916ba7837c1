/*
 * Decides where a cloud's seat comes from and hands it back behind one interface. A LocalSeat
 * keeps the room, user and member it was made with and passes them to the shared RoomDirectory at
 * each call.
 */
#include "room_seat.hpp"

#include <cstdlib>

#include "room_peer.hpp"
#include "trtc_sdk/trtc_types.hpp"

namespace trtc::standin {

namespace {

// A seat in this process's own directory.
class LocalSeat final : public RoomSeat {
  public:
    // The member is borrowed, and the destructor does not leave the room, so leave() must be
    // called before the member goes.
    LocalSeat(std::string room, std::string user, RoomMember* member)
        : room_(std::move(room)), user_(std::move(user)), member_(member) {}

    void set_video(bool available) override {
        RoomDirectory::instance().set_video(room_, member_, available);
    }
    void send_frame(const RoomFrame& frame) override {
        RoomDirectory::instance().send_frame(room_, member_, frame);
    }
    // The directory knows the member no longer, so later calls find no seat.
    void leave() override { RoomDirectory::instance().leave(room_, user_, member_); }

  private:
    const std::string room_;
    const std::string user_;
    RoomMember* const member_;
};

}  // namespace

SeatTaken take_seat(const std::string& room, const std::string& user, RoomMember* member) {
    const char* directory = std::getenv("TRTC_ROOM_SERVICE_DIR");
    if (directory && *directory) return RoomPeer::join(directory, room, user, member);
    // The directory must accept the user before a LocalSeat is made.
    if (!RoomDirectory::instance().join(room, user, member))
        return {nullptr, ERR_USER_ID_INVALID, "the user is already in the room"};
    return {std::make_shared<LocalSeat>(room, user, member), 0, {}};
}

}  // namespace trtc::standin
