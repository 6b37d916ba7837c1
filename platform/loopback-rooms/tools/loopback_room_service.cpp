// The loopback room service of one room directory:
//   loopback_room_service <directory> [--max-message-bytes N]
// prints "listening <socket path>" once members can connect, and ends on SIGTERM or SIGINT.

#include <fmt/format.h>
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "loopback_rooms/room_wire.hpp"
#include "room_service.hpp"

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--max-message-bytes")) {
        fmt::print(stderr, "usage: {} <directory> [--max-message-bytes N]\n", argv[0]);
        return 2;
    }
    std::size_t limit = loopback_rooms::kWireDefaultLimit;
    if (argc == 4) {
        try {
            limit = std::stoul(argv[3]);
        } catch (const std::exception&) {
            fmt::print(stderr, "not a byte count: {}\n", argv[3]);
            return 2;
        }
    }
    // The ending signals are taken by one waiting thread, not by the connection threads.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);

    std::string why;
    const auto service = loopback_rooms::RoomService::open(argv[1], limit, why);
    if (!service) {
        fmt::print(stderr, "loopback_room_service: {}\n", why);
        return 1;
    }
    std::thread waiter([&] {
        int signal = 0;
        sigwait(&ending, &signal);
        service->stop();
    });
    fmt::print("listening {}\n", service->socket_path());
    std::fflush(stdout);
    service->run();
    // run() also returns when accepting fails; the waiter is then woken by a signal of our own.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return 0;
}
