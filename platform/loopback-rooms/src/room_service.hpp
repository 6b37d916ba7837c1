#pragma once
// The loopback room service of one room directory: it listens on the directory's UNIX socket,
// takes connections of this user only, seats each connection's user in its room and passes
// the room's events between the connections. Every connection has a reader thread; a
// connection that ends, however its process ended, leaves its room.

#include <atomic>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "loopback_rooms/room_directory.hpp"

namespace loopback_rooms {

class RoomService {
  public:
    // Null with `why` when the directory cannot hold the socket or a service already listens.
    static std::unique_ptr<RoomService> open(const std::string& directory,
                                             std::size_t message_limit, std::string& why);
    ~RoomService();
    RoomService(const RoomService&) = delete;
    RoomService& operator=(const RoomService&) = delete;

    const std::string& socket_path() const { return path_; }
    // Accepts connections until stop().
    void run();
    // Ends the listening and every connection; run() returns.
    void stop();

  private:
    class Connection;
    RoomService(int listener, std::string path, std::size_t message_limit);
    void serve(Connection& connection);
    void reap_finished();

    const int listener_;
    const std::string path_;
    const std::size_t limit_;
    RoomDirectory rooms_;
    std::atomic<bool> stopping_{false};
    std::mutex lock_;
    std::list<std::unique_ptr<Connection>> connections_;
};

}  // namespace loopback_rooms
