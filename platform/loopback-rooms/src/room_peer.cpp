/*
 * Connects a member to the room service: join() opens the socket, sends the entry and collects
 * messages until the answer, then builds a RoomPeer whose reader thread turns further messages
 * into notices. Commands and frames go out on the caller's thread under write_lock, so two
 * messages never mix on the stream. The peer and the reader share the Link that holds the socket,
 * and the last of them to let go closes it. The work of leave() is done once, by a call or from
 * the destructor.
 */
#include "room_peer.hpp"

#include <fmt/format.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace loopback_rooms {

namespace {

// How long a room entry waits for the service's answer, and a leaving one for its end.
constexpr timeval kAnswerWait{5, 0};

// Gives a connected socket that the caller must close, or -1 with `why` set. The service's user is
// checked before anything is sent, so a service of another user never gets the room or user name.
int connect_service(const std::string& directory, std::string& why) {
    sockaddr_un address;
    if (!service_address(directory, address, why)) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        why = fmt::format("no room service at {}: {}", address.sun_path,
                          std::generic_category().message(errno));
        if (fd >= 0) ::close(fd);
        return -1;
    }
    if (!same_user(fd)) {
        why = fmt::format("the room service at {} runs as another user", address.sun_path);
        ::close(fd);
        return -1;
    }
    return fd;
}

// Kinds not named here are passed over silently, such as a second Joined.
void deliver(RoomMember* member, const WireMessage& message) {
    if (message.kind == WireKind::Enter) member->notice_remote_enter(message.user);
    if (message.kind == WireKind::Leave)
        member->notice_remote_leave(message.user,
                                    message.dropped ? LeaveReason::Dropped : LeaveReason::Quit);
    if (message.kind == WireKind::Error)
        member->notice_error(RoomFault::MessageRefused, message.text);
    if (message.kind == WireKind::UserVideo) member->notice_video(message.user, message.available);
    if (message.kind == WireKind::UserFrame)
        member->notice_frame(message.user, frame_view(message));
}

}  // namespace

SeatTaken RoomPeer::join(const std::string& directory, const std::string& room,
                         const std::string& user, RoomMember* member) {
    SeatTaken taken{nullptr, SeatFailure::Unreachable, {}};
    const int fd = connect_service(directory, taken.text);
    if (fd < 0) return taken;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &kAnswerWait, sizeof kAnswerWait);
    // Members already seated are announced before the answer; they are told once it is in.
    std::vector<WireMessage> early;
    bool joined = false;
    if (write_bytes(fd, encode({.kind = WireKind::Join, .room = room, .user = user}))) {
        for (;;) {
            // The wait limits each receive, not the whole entry; when it runs out, the read gives
            // no message and the failure stays Unreachable.
            WireResult read = read_message(fd, kWireDefaultLimit);
            if (read.status != WireRead::Message) {
                taken.text = "the room service gave no answer to the room entry";
                break;
            }
            if (read.message.kind == WireKind::Refused) {
                taken.failure = read.message.code == kCodeUserSeated ? SeatFailure::UserSeated
                                                                     : SeatFailure::Refused;
                taken.text = read.message.text;
                break;
            }
            if (read.message.kind == WireKind::Joined) {
                joined = true;
                break;
            }
            early.push_back(std::move(read.message));
        }
    } else {
        taken.text = "the room service ended the connection";
    }
    if (!joined) {
        ::close(fd);
        return taken;
    }
    // A zero timeout means no limit. With the earlier one still set, five quiet seconds in the
    // room would look to the reader like a lost connection.
    constexpr timeval kNoWait{0, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &kNoWait, sizeof kNoWait);
    // Delivered before the reader thread exists, so these notices come first and in the order
    // received.
    for (const WireMessage& message : early) deliver(member, message);
    return {std::make_shared<RoomPeer>(fd, member), SeatFailure::None, {}};
}

RoomPeer::Link::~Link() { ::close(fd); }

RoomPeer::RoomPeer(int fd, RoomMember* member) : link_(std::make_shared<Link>(fd, member)) {
    reader_ = std::thread([link = link_] { read_loop(link); });
}

RoomPeer::~RoomPeer() { leave(); }

void RoomPeer::send(const WireMessage& message) {
    if (link_->leaving) return;
    const std::string bytes = encode(message);
    std::lock_guard guard(link_->write_lock);
    // A failed write ends the connection, which the reader reports.
    if (!write_bytes(link_->fd, bytes)) ::shutdown(link_->fd, SHUT_RDWR);
}

void RoomPeer::set_video(bool available) {
    send({.kind = WireKind::Video, .available = available});
}

void RoomPeer::send_frame(const RoomFrame& frame) {
    send(frame_message(WireKind::Frame, {}, frame));
}

void RoomPeer::leave() {
    // Only the first caller goes on, so the destructor does nothing after an explicit leave(). Set
    // before the quit is written, the flag also keeps the reader from reporting the end that
    // follows as a loss.
    if (link_->leaving.exchange(true)) return;
    {
        std::lock_guard guard(link_->write_lock);
        write_bytes(link_->fd, encode({.kind = WireKind::Quit}));
    }
    // Left from one of its own notices: the reader ends when that notice returns.
    if (reader_.get_id() == std::this_thread::get_id()) {
        ::shutdown(link_->fd, SHUT_RDWR);
        reader_.detach();
        return;
    }
    // The service frees the seat when it reads the quit, then ends its side; once the reader
    // has seen that, the user can enter again at once.
    ::setsockopt(link_->fd, SOL_SOCKET, SO_RCVTIMEO, &kAnswerWait, sizeof kAnswerWait);
    {
        // Only the sending side is shut, so the reader can still receive up to the service's end.
        // The lock keeps this from cutting into a message being written.
        std::lock_guard guard(link_->write_lock);
        ::shutdown(link_->fd, SHUT_WR);
    }
    reader_.join();
}

void RoomPeer::read_loop(const std::shared_ptr<Link>& link) {
    for (;;) {
        WireResult read = read_message(link->fd, kWireDefaultLimit);
        // Leaving: what the service still sends is dropped until its end.
        if (link->leaving) {
            if (read.status == WireRead::Message) continue;
            return;
        }
        if (read.status == WireRead::Message) {
            deliver(link->member, read.message);
            continue;
        }
        if (read.status == WireRead::Invalid)
            link->member->notice_error(RoomFault::ServiceInvalid,
                                       "the room service sent " + read.text);
        // Reached after an invalid message as well, so the member hears the error first and then
        // the loss.
        link->member->notice_lost();
        return;
    }
}

}  // namespace loopback_rooms
