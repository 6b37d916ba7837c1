/*
 * Chooses where a seat is kept. With a service directory the entry goes over the socket through
 * RoomPeer; with an empty one it goes to this process's RoomDirectory, and a LocalSeat then
 * forwards each call there with the room and member it was made for.
 */
#include "loopback_rooms/room_seat.hpp"

#include "room_peer.hpp"

namespace loopback_rooms {

namespace {

// A seat in this process's own directory.
class LocalSeat final : public RoomSeat {
  public:
    LocalSeat(std::string room, std::string user, RoomMember* member)
        : room_(std::move(room)), user_(std::move(user)), member_(member) {}

    void set_video(bool available) override {
        RoomDirectory::instance().set_video(room_, member_, available);
    }
    void send_frame(const RoomFrame& frame) override {
        RoomDirectory::instance().send_frame(room_, member_, frame);
    }
    // The directory knows the member no longer, so later calls find no seat.
    void leave() override {
        RoomDirectory::instance().leave(room_, user_, member_, LeaveReason::Quit);
    }

  private:
    const std::string room_;
    const std::string user_;
    RoomMember* const member_;
};

}  // namespace

SeatTaken take_seat(const std::string& service_directory, const std::string& room,
                    const std::string& user, RoomMember* member) {
    if (!service_directory.empty()) return RoomPeer::join(service_directory, room, user, member);
    // The entry comes first and the seat object after it, so a refused entry makes no LocalSeat.
    // From here the directory holds the raw `member` pointer until leave().
    if (!RoomDirectory::instance().join(room, user, member))
        return {nullptr, SeatFailure::UserSeated, "the user is already in the room"};
    return {std::make_shared<LocalSeat>(room, user, member), SeatFailure::None, {}};
}

}  // namespace loopback_rooms
