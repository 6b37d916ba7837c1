/*
 * Runs the room service: open() claims the socket path, run() accepts connections, and each gets a
 * thread in serve() that enters it in a room and handles its messages until it ends. A Connection
 * is a RoomMember, so events from the directory are written straight to its socket by the thread
 * that caused them. lock_ guards the list of connections and serve() never takes it, so threads
 * can be joined while it is held. Connection sockets are shut down to wake their readers and
 * closed only after the thread is joined.
 */
#include "room_service.hpp"

#include <fmt/format.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "loopback_rooms/room_wire.hpp"

namespace loopback_rooms {

namespace {

// How long a write to a connection may stall before the connection is dropped.
constexpr timeval kWriteStall{2, 0};

// A connect succeeds only while a process listens; a socket file left behind refuses it. The probe
// is closed at once, and a live service sees a connection that sent nothing.
bool someone_listens(const sockaddr_un& address) {
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool listens = probe >= 0 && ::connect(probe, reinterpret_cast<const sockaddr*>(&address),
                                                 sizeof address) == 0;
    if (probe >= 0) ::close(probe);
    return listens;
}

}  // namespace

// One connected member: its seat and the writes to it, which come from any connection's thread.
class RoomService::Connection final : public RoomMember {
  public:
    // The write limit matters to the other members too: notices are written with the directory's
    // lock held, so one member that stops reading would otherwise block all rooms.
    explicit Connection(int fd) : fd(fd) {
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &kWriteStall, sizeof kWriteStall);
    }
    ~Connection() override {
        // Joining first keeps the descriptor open while serve() uses it, so its number cannot pass
        // to another file.
        if (thread.joinable()) thread.join();
        ::close(fd);
    }

    void send(const WireMessage& message) {
        std::lock_guard guard(write_lock);
        // A connection that cannot take its messages ends; its reader then leaves the room.
        if (!write_bytes(fd, encode(message))) ::shutdown(fd, SHUT_RDWR);
    }
    // The other side sees the end at once; the socket is closed when the connection is reaped.
    void end() {
        ::shutdown(fd, SHUT_RDWR);
        // Tells reap_finished() that the thread is about to return, so joining it there is no long
        // wait.
        finished = true;
    }
    void notice_remote_enter(const std::string& user) override {
        send({.kind = WireKind::Enter, .user = user});
    }
    void notice_remote_leave(const std::string& user, LeaveReason reason) override {
        send({.kind = WireKind::Leave, .user = user, .dropped = reason == LeaveReason::Dropped});
    }
    void notice_video(const std::string& user, bool available) override {
        send({.kind = WireKind::UserVideo, .user = user, .available = available});
    }
    void notice_frame(const std::string& user, const RoomFrame& frame) override {
        send(frame_message(WireKind::UserFrame, user, frame));
    }

    const int fd;
    std::mutex write_lock;
    std::thread thread;
    std::atomic<bool> finished{false};
};

std::unique_ptr<RoomService> RoomService::open(const std::string& directory,
                                               std::size_t message_limit, std::string& why) {
    sockaddr_un address;
    if (!service_address(directory, address, why)) return nullptr;
    const std::string path = address.sun_path;
    // A directory that exists already is taken and keeps its mode; 0700 applies only to a new one.
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
        why = fmt::format("cannot make the room directory {}: {}", directory,
                          std::generic_category().message(errno));
        return nullptr;
    }
    if (someone_listens(address)) {
        why = fmt::format("a room service already listens at {}", path);
        return nullptr;
    }
    ::unlink(path.c_str());  // left by a service that did not end cleanly
    // The mode is set between bind and listen: a connect before listen is refused, so none gets in
    // under the default mode.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0 ||
        ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || ::listen(listener, 16) != 0) {
        why = fmt::format("cannot listen at {}: {}", path, std::generic_category().message(errno));
        if (listener >= 0) ::close(listener);
        return nullptr;
    }
    return std::unique_ptr<RoomService>(new RoomService(listener, path, message_limit));
}

RoomService::RoomService(int listener, std::string path, std::size_t message_limit)
    : listener_(listener), path_(std::move(path)), limit_(message_limit) {}

RoomService::~RoomService() {
    stop();
    std::lock_guard guard(lock_);
    connections_.clear();
    ::close(listener_);
    ::unlink(path_.c_str());
}

void RoomService::run() {
    while (!stopping_) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            // stop() shuts the listener down, which makes accept fail with a different error and
            // so ends run().
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        reap_finished();
        std::lock_guard guard(lock_);
        // Looked at again under lock_: stop() may have gone through the list before this
        // connection was in it, and nothing would then shut it down.
        if (stopping_) {
            ::close(fd);
            return;
        }
        auto& connection = connections_.emplace_back(std::make_unique<Connection>(fd));
        connection->thread = std::thread([this, at = connection.get()] { serve(*at); });
    }
}

void RoomService::stop() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    std::lock_guard guard(lock_);
    for (const auto& connection : connections_) ::shutdown(connection->fd, SHUT_RDWR);
}

void RoomService::reap_finished() {
    // Taken out of the list under the lock but destroyed after it is released, since each
    // destructor waits for a thread.
    std::list<std::unique_ptr<Connection>> finished;
    {
        std::lock_guard guard(lock_);
        for (auto at = connections_.begin(); at != connections_.end();) {
            const auto next = std::next(at);
            if ((*at)->finished) finished.splice(finished.end(), connections_, at);
            at = next;
        }
    }
}

void RoomService::serve(Connection& connection) {
    const auto refuse = [&](std::int32_t code, const std::string& text) {
        connection.send({.kind = WireKind::Refused, .code = code, .text = text});
        connection.end();
    };
    if (!same_user(connection.fd)) return refuse(kCodeMessageRefused, "not this user's process");
    const WireResult first = read_message(connection.fd, limit_);
    const WireMessage& join = first.message;
    if (first.status != WireRead::Message || join.kind != WireKind::Join || join.room.empty() ||
        join.user.empty())
        return refuse(kCodeMessageRefused, "the first message must enter a room");
    // For each seated member this writes an Enter to the connection, and a UserVideo where video
    // runs, all before Joined; RoomPeer::join() collects them until then.
    if (!rooms_.join(join.room, join.user, &connection))
        return refuse(kCodeUserSeated, "the user is already in the room");
    connection.send({.kind = WireKind::Joined});
    // Holds unless a Quit is read, so a closed, broken or out-of-step connection leaves as
    // dropped.
    LeaveReason reason = LeaveReason::Dropped;
    for (;;) {
        const WireResult read = read_message(connection.fd, limit_);
        if (read.status == WireRead::Closed || read.status == WireRead::Broken) break;
        if (read.status == WireRead::Message && read.message.kind == WireKind::Quit) {
            reason = LeaveReason::Quit;
            break;
        }
        if (read.status == WireRead::Invalid) {
            connection.send(
                {.kind = WireKind::Error, .code = kCodeMessageRefused, .text = read.text});
            // With a length out of range the body was not read, so the start of the next message
            // is unknown.
            if (!read.in_step) break;
            continue;
        }
        const WireMessage& message = read.message;
        if (message.kind == WireKind::Video) {
            rooms_.set_video(join.room, &connection, message.available);
        } else if (message.kind == WireKind::Frame) {
            rooms_.send_frame(join.room, &connection, frame_view(message));
        } else {
            connection.send(
                {.kind = WireKind::Error,
                 .code = kCodeMessageRefused,
                 .text = fmt::format("a seated member does not send messages of kind {}",
                                     static_cast<int>(message.kind))});
        }
    }
    // Comes before end(), because a leaving peer takes the end as the sign that its seat is free.
    rooms_.leave(join.room, join.user, &connection, reason);
    connection.end();
}

}  // namespace loopback_rooms
