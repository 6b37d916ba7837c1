#pragma once
// A cloud's connection to the loopback room service of a room directory: it asks for a seat,
// then a reader thread of its own hands the service's notices to the member until leave().

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "room_seat.hpp"

namespace trtc::standin {

class RoomPeer final : public RoomSeat {
  public:
    // A seat, or the failure: no service listening in `directory`, or the service's refusal.
    static SeatTaken join(const std::string& directory, const std::string& room,
                          const std::string& user, RoomMember* member);

    RoomPeer(int fd, RoomMember* member);  // takes the connected socket
    ~RoomPeer() override;
    RoomPeer(const RoomPeer&) = delete;
    RoomPeer& operator=(const RoomPeer&) = delete;

    void leave() override;

  private:
    // What the reader thread uses: it outlives the peer when a notice leaves the room.
    struct Link {
        int fd;
        RoomMember* member;
        std::atomic<bool> leaving{false};
        ~Link();
    };
    static void read_loop(const std::shared_ptr<Link>& link);

    const std::shared_ptr<Link> link_;
    std::thread reader_;
};

}  // namespace trtc::standin
