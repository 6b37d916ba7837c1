// Without a server, and with one that goes away under an open connection: empty answers, and
// the process goes on.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <thread>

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

TEST_F(WindowServerLostServer, AnswersNothingOnceTheServerIsGone) {
    TestWindows client({"--window", "a", "--size", "400x300"});
    ASSERT_TRUE(client.ready());
    auto connection = Connection::open();
    ASSERT_TRUE(connection);
    ASSERT_EQ(window_server::window_list(*connection).size(), 1U);

    // A second connection captures on its thread while the server goes.
    std::atomic<bool> capturing{true};
    std::atomic<int> captures{0};
    std::thread other([&] {
        auto mine = Connection::open();
        if (!mine) return;
        while (!mine->lost()) {
            if (window_server::window_image(*mine, client.id("a"))) ++captures;
        }
        EXPECT_FALSE(window_server::window_image(*mine, client.id("a")));
        capturing = false;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (captures.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_GT(captures.load(), 0);
    display_.stop();
    other.join();
    EXPECT_FALSE(capturing.load());

    EXPECT_TRUE(window_server::window_list(*connection).empty());
    EXPECT_TRUE(connection->lost());
    EXPECT_FALSE(window_server::window_image(*connection, client.id("a")));
    EXPECT_EQ(window_server::active_display_list(*connection).error(),
              window_server::kDisplayListFailure);
    EXPECT_FALSE(window_server::display_image(*connection, 1));
    // Closing a connection to a lost server is quiet too.
    connection.reset();
}

}  // namespace
}  // namespace window_server_test
