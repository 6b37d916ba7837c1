// The room service as a program of its own: it ends with the process that started it.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "line_process.hpp"
#include "test_support.hpp"

namespace {

// A shell starts the service in the background, says its process identifier and waits for it.
TEST(LoopbackRoomService, EndsWhenTheProcessThatStartedItIsKilled) {
    test_support::ScratchDirectory scratch;
    const std::string rooms = scratch / "rooms";
    test_support::LineProcess starter(
        {"/bin/sh", "-c", R"("$0" "$1" & echo "service $!"; wait)", ROOM_SERVICE_PROGRAM, rooms});
    const std::string started = starter.wait_line("service ");
    ASSERT_FALSE(started.empty());
    const pid_t service = std::stoi(started.substr(started.find(' ') + 1));
    const int handle = static_cast<int>(::syscall(SYS_pidfd_open, service, 0));
    ASSERT_GE(handle, 0);
    ASSERT_FALSE(starter.wait_line("listening ").empty());
    ASSERT_TRUE(std::filesystem::exists(rooms + "/room-service.sock"));

    starter.signal(SIGKILL);
    starter.wait_exit();
    pollfd ended{handle, POLLIN, 0};
    const bool gone = ::poll(&ended, 1, 20000) == 1;
    if (!gone) ::kill(service, SIGKILL);
    ::close(handle);
    EXPECT_TRUE(gone) << "the room service " << service << " outlived its starter";
    // It ended as on a terminate signal, taking its socket with it.
    EXPECT_FALSE(std::filesystem::exists(rooms + "/room-service.sock"));
}

}  // namespace
