/*
 * Seats members in named rooms and passes what one of them does to the others in that room, as
 * direct calls on their RoomMember pointers. join() makes the seat; set_video() and send_frame()
 * find it again by the member pointer, and frames pass only while that seat's video is on. The
 * room operations hold lock_ to their end, notices included, so a notice runs on the caller's
 * thread and a slow one holds up the whole directory.
 */
#include "loopback_rooms/room_directory.hpp"

#include <algorithm>

namespace loopback_rooms {

RoomDirectory& RoomDirectory::instance() {
    static RoomDirectory* directory = new RoomDirectory();  // used until the process ends
    return *directory;
}

bool RoomDirectory::join(const std::string& room, const std::string& user, RoomMember* member) {
    std::lock_guard guard(lock_);
    // The first entry makes the room. Its list is then empty, so the check below passes and a
    // refusal leaves no empty room behind.
    auto& seats = rooms_[room];
    if (std::ranges::any_of(seats, [&](const Seat& seat) { return seat.user == user; }))
        return false;
    for (const Seat& seat : seats) {
        seat.member->notice_remote_enter(user);
        member->notice_remote_enter(seat.user);
        if (seat.video) member->notice_video(seat.user, true);
    }
    // Added last, so the loop above does not announce the member to itself.
    seats.push_back(Seat{user, member});
    return true;
}

void RoomDirectory::leave(const std::string& room, const std::string& user, RoomMember* member,
                          LeaveReason reason) {
    std::lock_guard guard(lock_);
    const auto found = rooms_.find(room);
    if (found == rooms_.end()) return;
    auto& seats = found->second;
    // Erased before the notices, so the leaver does not hear of its own leave.
    std::erase_if(seats, [&](const Seat& seat) { return seat.member == member; });
    for (const Seat& seat : seats) seat.member->notice_remote_leave(user, reason);
    if (seats.empty()) rooms_.erase(found);
}

void RoomDirectory::set_video(const std::string& room, RoomMember* member, bool available) {
    std::lock_guard guard(lock_);
    const auto found = rooms_.find(room);
    if (found == rooms_.end()) return;
    const auto sender = std::ranges::find(found->second, member, &Seat::member);
    if (sender == found->second.end() || sender->video == available) return;
    sender->video = available;
    for (const Seat& seat : found->second)
        if (seat.member != member) seat.member->notice_video(sender->user, available);
}

void RoomDirectory::send_frame(const std::string& room, RoomMember* member,
                               const RoomFrame& frame) {
    std::lock_guard guard(lock_);
    const auto found = rooms_.find(room);
    if (found == rooms_.end()) return;
    const auto sender = std::ranges::find(found->second, member, &Seat::member);
    if (sender == found->second.end() || !sender->video) return;
    for (const Seat& seat : found->second)
        if (seat.member != member) seat.member->notice_frame(sender->user, frame);
}

}  // namespace loopback_rooms
