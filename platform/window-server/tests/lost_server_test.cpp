// Without a server, with one that goes away under open connections and while connections are
// opened, and with one that goes away at each round trip of an open: empty answers, and the
// process goes on.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "line_process.hpp"
#include "test_windows.hpp"
#include "window_server/display_image.hpp"
#include "window_server/display_list.hpp"
#include "window_server/window_image.hpp"
#include "window_server/window_list.hpp"

namespace window_server_test {
namespace {

using window_server::Connection;

TEST(WindowServerWithoutServer, OpensNoConnection) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the test runs alone in its process.
    ::setenv("DISPLAY", ":59999", 1);
    EXPECT_FALSE(Connection::open());
    // NOLINTNEXTLINE(concurrency-mt-unsafe): as above.
    ::unsetenv("DISPLAY");
    EXPECT_FALSE(Connection::open());
}

using WindowServerLostServer = XServerTest;

// One thread captures on a connection it keeps, another opens a connection for each capture
// (as the add-on's captures do), so the server goes while requests are on the way and also
// while a connection is being opened.
TEST_F(WindowServerLostServer, AnswersNothingOnceTheServerIsGone) {
    TestWindows client({"--window", "a", "--size", "400x300"});
    ASSERT_TRUE(client.ready());
    auto connection = Connection::open();
    ASSERT_TRUE(connection);
    ASSERT_EQ(window_server::window_list(*connection).size(), 1U);

    std::atomic<int> captures{0};
    std::atomic<int> ended{0};
    std::thread keeping([&] {
        auto mine = Connection::open();
        if (!mine) return;
        while (!mine->lost()) {
            if (window_server::window_image(*mine, client.id("a"))) ++captures;
        }
        EXPECT_FALSE(window_server::window_image(*mine, client.id("a")));
        ++ended;
    });
    std::thread opening([&] {
        for (;;) {
            auto mine = Connection::open();
            if (!mine) break;
            if (window_server::window_image(*mine, client.id("a"))) ++captures;
        }
        ++ended;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (captures.load() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_GE(captures.load(), 2);
    display_.stop();
    keeping.join();
    opening.join();
    EXPECT_EQ(ended.load(), 2);

    EXPECT_TRUE(window_server::window_list(*connection).empty());
    EXPECT_TRUE(connection->lost());
    EXPECT_FALSE(window_server::window_image(*connection, client.id("a")));
    EXPECT_EQ(window_server::active_display_list(*connection).error(),
              window_server::kDisplayListFailure);
    EXPECT_FALSE(window_server::display_image(*connection, 1));
    // Closing a connection to a lost server is quiet too.
    connection.reset();
}

// The fake server of the tests, going deaf after `answers` answers; DISPLAY names it.
class DeafServer {
  public:
    explicit DeafServer(int answers)
        : process_({FAKE_X_SERVER, "--answers", std::to_string(answers)}) {
        const std::string line = process_.wait_line("display ");
        if (line.empty()) return;
        // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the test starts a thread.
        ::setenv("DISPLAY", line.substr(std::string("display ").size()).c_str(), 1);
        ready_ = true;
    }
    bool ready() const { return ready_; }

  private:
    test_support::LineProcess process_;
    bool ready_ = false;
};

// The server goes at each round trip of an open: during XOpenDisplay's set-up, at its
// BIG-REQUESTS query, its read of the resource database and its query of the keyboard
// extension, and at open()'s own query of MIT-SHM. At each the client's next write fails
// (raising SIGPIPE on this thread); Xlib's default would end the process.
TEST(WindowServerLostWhileOpening, GivesNoConnectionAndTheProcessGoesOn) {
    const std::vector<std::pair<std::string, int>> cuts{{"during the set-up", 0},
                                                        {"at BIG-REQUESTS", 1},
                                                        {"at the resource database", 2},
                                                        {"at XKEYBOARD", 3},
                                                        {"at MIT-SHM", 4}};
    for (const auto& [where, answers] : cuts) {
        DeafServer server(answers);
        ASSERT_TRUE(server.ready()) << where;
        EXPECT_FALSE(Connection::open()) << where;
    }
}

TEST(WindowServerLostAfterOpening, AnswersNothingFromTheFirstFailedWriteOn) {
    // Every answer that an open asks for, and no more.
    DeafServer server(5);
    ASSERT_TRUE(server.ready());
    auto connection = Connection::open();
    ASSERT_TRUE(connection);
    EXPECT_FALSE(connection->lost());
    EXPECT_TRUE(window_server::window_list(*connection).empty());
    EXPECT_TRUE(connection->lost());
    EXPECT_EQ(window_server::active_display_list(*connection).error(),
              window_server::kDisplayListFailure);
    EXPECT_FALSE(window_server::window_image(*connection, 0x100));
}

}  // namespace
}  // namespace window_server_test
