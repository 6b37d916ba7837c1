// Window images against ImageMagick's import of the same windows, with and without shared
// memory, and windows that cannot be captured.

#include "window_server/window_image.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "test_windows.hpp"

namespace window_server_test {
namespace {

using window_server::CapturedImage;
using window_server::Connection;

// A failed ASSERT here leaves only this helper, so the calling test still goes on to its next
// window.
void expect_equals_import(Connection& connection, std::uint32_t window) {
    const auto image = window_server::window_image(connection, window);
    ASSERT_TRUE(image);
    const auto outside = imported(std::to_string(window));
    ASSERT_TRUE(outside);
    EXPECT_EQ(image->width, outside->width);
    EXPECT_EQ(image->height, outside->height);
    EXPECT_TRUE(rgb_of(*image) == outside->rgb) << "pixels differ from import's";
    // Import's RGB says nothing of alpha, so opacity is checked apart, on bytes 3, 7, 11 and so
    // on.
    for (std::size_t i = 3; i < image->bgra.size(); i += 4) ASSERT_EQ(image->bgra[i], 255);
}

// One window is wider than tall and the other taller than wide, so a swapped width and height
// would show. They do not overlap (the first ends before x = 336, the second starts at 400), so
// neither covers content of the other.
const std::vector<std::string> kTwoWindows = {"--window", "wide",   "--size",   "331x97",
                                              "--at",     "5,7",    "--window", "tall",
                                              "--size",   "97x240", "--at",     "400,30"};

class WindowServerWindowImage : public XServerTest {};

TEST_F(WindowServerWindowImage, IsTheWindowsContentAtItsSizeThroughSharedMemory) {
    TestWindows client(kTwoWindows);
    ASSERT_TRUE(client.ready());
    auto connection = Connection::open();
    ASSERT_TRUE(connection);
    EXPECT_TRUE(connection->shared_memory_images());
    expect_equals_import(*connection, client.id("wide"));
    expect_equals_import(*connection, client.id("tall"));
    // Asked again after the captures, so that a connection which gave up shared memory on the way
    // fails the test even though its pixels were right.
    EXPECT_TRUE(connection->shared_memory_images());
}

// Starts the server with MIT-SHM switched off, so the pixels have to come over the connection
// itself.
class WindowServerWindowImageWithoutShm : public XServerTest {
    std::vector<std::string> server_args() const override { return {"-extension", "MIT-SHM"}; }
};

TEST_F(WindowServerWindowImageWithoutShm, IsTheSameThroughPlainRequests) {
    TestWindows client(kTwoWindows);
    ASSERT_TRUE(client.ready());
    auto connection = Connection::open();
    ASSERT_TRUE(connection);
    EXPECT_FALSE(connection->shared_memory_images());
    expect_equals_import(*connection, client.id("wide"));
    expect_equals_import(*connection, client.id("tall"));
}

TEST_F(WindowServerWindowImage, IsNothingForWindowsThatCannotBeCaptured) {
    TestWindows client({"--window", "shown", "--window", "hidden", "--unmapped", "--window", "gone",
                        "--window", "away", "--at", "2000,2000"});
    ASSERT_TRUE(client.ready());
    // Waits for the client's confirmation, so the window is gone before its capture is asked for.
    ASSERT_TRUE(client.command("destroy gone", "destroyed gone"));
    auto connection = Connection::open();
    ASSERT_TRUE(connection);
    EXPECT_FALSE(window_server::window_image(*connection, client.id("hidden")));
    EXPECT_FALSE(window_server::window_image(*connection, client.id("gone")));
    // At 2000,2000 the window is mapped but lies wholly outside the 1280x720 screen, so it has no
    // visible pixel to give.
    EXPECT_FALSE(window_server::window_image(*connection, client.id("away")));
    // Neither number can name a window: X keeps the top three bits of resource ids clear, and 0
    // stands for no resource.
    EXPECT_FALSE(window_server::window_image(*connection, 0xFFFFFFFFU));
    EXPECT_FALSE(window_server::window_image(*connection, 0));
    // The errors belonged to those requests alone: the connection goes on answering.
    EXPECT_TRUE(window_server::window_image(*connection, client.id("shown")));
    // The same window on the same connection loses its image when unmapped and has one again when
    // mapped, so an earlier answer must not decide a later one.
    ASSERT_TRUE(client.command("unmap shown", "unmapped shown"));
    EXPECT_FALSE(window_server::window_image(*connection, client.id("shown")));
    ASSERT_TRUE(client.command("map shown", "mapped shown"));
    EXPECT_TRUE(window_server::window_image(*connection, client.id("shown")));
}

TEST_F(WindowServerWindowImage, KeepsTheSizeOfAWindowPartlyOffTheScreen) {
    TestWindows client({"--window", "edge", "--size", "160x120", "--at", "1200,650"});
    ASSERT_TRUE(client.ready());
    auto connection = Connection::open();
    ASSERT_TRUE(connection);
    const auto image = window_server::window_image(*connection, client.id("edge"));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 160U);
    ASSERT_EQ(image->height, 120U);
    const auto screen = imported("root");
    ASSERT_TRUE(screen);
    // From 1200,650 to the corner of the 1280x720 screen there are 80 columns and 70 rows; the
    // rest of the 160x120 window is off the screen.
    const RgbImage shown = cropped(*screen, {1200, 650, 80, 70});
    for (std::uint32_t y = 0; y < 120; ++y) {
        for (std::uint32_t x = 0; x < 160; ++x) {
            // The two buffers differ in row length and pixel size. The pixel at x = 2, y = 1 is at
            // byte (160 + 2) * 4 = 648 here and at (80 + 2) * 3 = 246 in the cropped import.
            const std::uint8_t* pixel = &image->bgra[(std::size_t{y} * 160 + x) * 4];
            if (x < 80 && y < 70) {
                const std::uint8_t* seen = &shown.rgb[(std::size_t{y} * 80 + x) * 3];
                ASSERT_EQ(pixel[2], seen[0]) << x << "," << y;
                ASSERT_EQ(pixel[1], seen[1]);
                ASSERT_EQ(pixel[0], seen[2]);
                ASSERT_EQ(pixel[3], 255);
            } else {
                // The part off the screen is zero in alpha too, which tells it from black content
                // with alpha 255. The OR is zero only if all four bytes are.
                ASSERT_EQ(pixel[0] | pixel[1] | pixel[2] | pixel[3], 0) << x << "," << y;
            }
        }
    }
}

TEST_F(WindowServerWindowImage, FollowsAMovingPattern) {
    TestWindows client({"--fps", "30", "--window", "moving", "--moving"});
    ASSERT_TRUE(client.ready());
    auto connection = Connection::open();
    ASSERT_TRUE(connection);
    const auto first = window_server::window_image(*connection, client.id("moving"));
    ASSERT_TRUE(first);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool moved = false;
    // At 30 frames a second two captures can fall within one frame and be equal, so it tries again
    // until one differs from the first. The deadline ends the loop if the pattern stands still.
    while (!moved && std::chrono::steady_clock::now() < deadline) {
        const auto next = window_server::window_image(*connection, client.id("moving"));
        ASSERT_TRUE(next);
        moved = next->bgra != first->bgra;
    }
    EXPECT_TRUE(moved);
}

// Each thread has its own connection; a window destroyed under the captures gives whole images
// until it goes and nothing after.
TEST_F(WindowServerWindowImage, CapturesOnSeveralThreadsMeetAWindowDestroyedUnderThem) {
    TestWindows client(
        {"--window", "victim", "--size", "300x200", "--window", "other", "--at", "400,0"});
    ASSERT_TRUE(client.ready());
    std::atomic<bool> destroyed{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            auto connection = Connection::open();
            if (!connection) {
                ++failures;
                return;
            }
            // Threads 1 and 3 capture the victim, 0 and 2 the window that stays.
            const std::uint32_t window = client.id(t % 2 ? "victim" : "other");
            // After the destruction is known, one more capture must find the window gone.
            for (bool last = false; !last;) {
                // The flag must be read before the capture. Once it reads true, the destruction
                // came before this capture, so an image of the victim is a failure. Read
                // afterwards, it could condemn an image taken while the window still existed.
                last = destroyed.load();
                const auto image = window_server::window_image(*connection, window);
                // The window that stays must give an image 160 wide each time. The victim may
                // already be gone while the flag is still false, so a missing image is allowed
                // then, but one that comes must be 300 wide.
                if (window == client.id("other") || !last) {
                    if (image && (image->width != (t % 2 ? 300U : 160U))) ++failures;
                    if (!image && window == client.id("other")) ++failures;
                } else if (image) {
                    ++failures;
                }
            }
        });
    }
    ASSERT_TRUE(client.command("destroy victim", "destroyed victim"));
    // Set only after the client has confirmed the destruction; the threads' last check rests on
    // this order.
    destroyed = true;
    // The threads use this test's local variables by reference, and the count is final only when
    // they have all ended.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace window_server_test
