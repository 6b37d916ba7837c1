#pragma once
// A member's connection to the loopback room service of a room directory: it asks for a seat,
// then a reader thread of its own hands the service's notices to the member until leave().

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "loopback_rooms/room_seat.hpp"
#include "loopback_rooms/room_wire.hpp"

namespace loopback_rooms {

class RoomPeer final : public RoomSeat {
  public:
    // A seat, or the failure: no service listening in `directory`, or the service's refusal.
    static SeatTaken join(const std::string& directory, const std::string& room,
                          const std::string& user, RoomMember* member);

    RoomPeer(int fd, RoomMember* member);  // takes the connected socket
    ~RoomPeer() override;
    RoomPeer(const RoomPeer&) = delete;
    RoomPeer& operator=(const RoomPeer&) = delete;

    void set_video(bool available) override;
    void send_frame(const RoomFrame& frame) override;
    void leave() override;

  private:
    // What the reader thread uses: it outlives the peer when a notice leaves the room.
    struct Link {
        int fd;
        RoomMember* member;
        std::atomic<bool> leaving{false};
        std::mutex write_lock;  // writes come from command and camera threads
        ~Link();
    };
    static void read_loop(const std::shared_ptr<Link>& link);
    void send(const WireMessage& message);

    const std::shared_ptr<Link> link_;
    std::thread reader_;
};

}  // namespace loopback_rooms
