// A write to a peer that has gone, made under a hold: an error for the caller, no SIGPIPE left
// on the thread, and the thread's mask as it was.

#include "window_server/pipe_signal_hold.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace window_server_test {
namespace {

using window_server::PipeSignalHold;

bool blocked() {
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    return sigismember(&mask, SIGPIPE) == 1;
}

bool pending() {
    sigset_t set;
    sigpending(&set);
    return sigismember(&set, SIGPIPE) == 1;
}

// A write(2) to a socket whose peer is closed: EPIPE, and SIGPIPE raised on this thread.
int write_to_a_gone_peer() {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return 0;
    ::close(pair[1]);
    const char byte = 0;
    const int error = ::write(pair[0], &byte, 1) < 0 ? errno : 0;
    ::close(pair[0]);
    return error;
}

TEST(WindowServerPipeSignalHold, TakesTheSignalOfAFailedWriteOffTheThread) {
    ASSERT_FALSE(blocked());
    {
        const PipeSignalHold hold;
        EXPECT_TRUE(blocked());
        {
            const PipeSignalHold inner;
            EXPECT_EQ(write_to_a_gone_peer(), EPIPE);
        }
        // The inner hold leaves the signal to the one that blocked it.
        EXPECT_TRUE(pending());
        EXPECT_TRUE(blocked());
    }
    EXPECT_FALSE(pending());
    EXPECT_FALSE(blocked());
}

TEST(WindowServerPipeSignalHold, LeavesAThreadThatBlocksTheSignalItselfAsItIs) {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    {
        const PipeSignalHold hold;
        EXPECT_EQ(write_to_a_gone_peer(), EPIPE);
    }
    EXPECT_TRUE(blocked());
    EXPECT_TRUE(pending());
    const timespec now{};
    EXPECT_EQ(sigtimedwait(&pipe, nullptr, &now), SIGPIPE);
    pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
}

}  // namespace
}  // namespace window_server_test
