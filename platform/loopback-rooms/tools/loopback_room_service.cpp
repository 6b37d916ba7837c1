// The loopback room service of one room directory:
//   loopback_room_service <directory> [--max-message-bytes N]
// prints "listening <socket path>" once members can connect, and ends on SIGTERM or SIGINT or
// when the process that started it ends, however that process ended.

#include <fmt/format.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <system_error>
#include <thread>

#include "loopback_rooms/room_wire.hpp"
#include "room_service.hpp"

// glibc 2.36 declares the process file descriptor calls without C linkage for C++ callers.
extern "C" {
#include <sys/pidfd.h>
}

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
    // The ending signals are taken by one waiting thread, not by the connection threads, through
    // a signal descriptor.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    const int signals = ::signalfd(-1, &ending, SFD_CLOEXEC);
    // The process that started the service, held by a descriptor that becomes readable when it
    // ends: a killed class day leaves no service behind. A starter that ended before it was held
    // has handed the service to another parent already.
    const pid_t starter = ::getppid();
    const int starter_end = ::pidfd_open(starter, 0);
    // Wakes the waiter when the service ends by itself.
    const int wake = ::eventfd(0, EFD_CLOEXEC);
    if (signals < 0 || starter_end < 0 || wake < 0) {
        fmt::print(stderr, "loopback_room_service: cannot watch its end: {}\n",
                   std::system_category().message(errno));
        return 1;
    }
    if (::getppid() != starter) {
        fmt::print(stderr, "loopback_room_service: the process that started it has ended\n");
        return 1;
    }

    std::string why;
    const auto service = loopback_rooms::RoomService::open(argv[1], limit, why);
    if (!service) {
        fmt::print(stderr, "loopback_room_service: {}\n", why);
        return 1;
    }
    std::thread waiter([&] {
        pollfd ends[3] = {{signals, POLLIN, 0}, {starter_end, POLLIN, 0}, {wake, POLLIN, 0}};
        while (::poll(ends, 3, -1) < 0 && errno == EINTR) {
        }
        if (ends[1].revents)
            fmt::print(stderr, "loopback_room_service: the process that started it ({}) ended\n",
                       starter);
        service->stop();
    });
    fmt::print("listening {}\n", service->socket_path());
    std::fflush(stdout);
    service->run();
    // run() also returns when accepting fails.
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto woken = ::write(wake, &one, sizeof one);
    waiter.join();
    return 0;
}
