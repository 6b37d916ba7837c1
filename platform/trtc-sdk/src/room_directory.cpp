/*
 * Seats members by room and tells them of each other, all under one lock. A room's entry appears
 * with the first join and goes when leave empties it.
 */
#include "room_directory.hpp"

#include <algorithm>

namespace trtc::standin {

RoomDirectory& RoomDirectory::instance() {
    static RoomDirectory* directory = new RoomDirectory();  // used until the process ends
    return *directory;
}

bool RoomDirectory::join(const std::string& room, const std::string& user, RoomMember* member) {
    std::lock_guard guard(lock_);
    auto& seats = rooms_[room];
    // The search comes before any notice, so a refused join is heard by nobody.
    if (std::ranges::any_of(seats, [&](const Seat& seat) { return seat.user == user; }))
        return false;
    for (const Seat& seat : seats) {
        seat.member->notice_remote_enter(user);
        member->notice_remote_enter(seat.user);
    }
    seats.push_back(Seat{user, member});
    return true;
}

void RoomDirectory::leave(const std::string& room, const std::string& user, RoomMember* member) {
    std::lock_guard guard(lock_);
    const auto found = rooms_.find(room);
    if (found == rooms_.end()) return;
    auto& seats = found->second;
    // The leaver's seat goes first, so the notices below reach only those who stay.
    std::erase_if(seats, [&](const Seat& seat) { return seat.member == member; });
    for (const Seat& seat : seats) seat.member->notice_remote_leave(user);
    if (seats.empty()) rooms_.erase(found);
}

}  // namespace trtc::standin
