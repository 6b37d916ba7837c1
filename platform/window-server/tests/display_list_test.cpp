// The display list against xrandr's monitors of the same server, and display images against
// ImageMagick's import of the root.

#include "window_server/display_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "test_windows.hpp"
#include "window_server/display_image.hpp"

namespace window_server_test {
namespace {

using window_server::Connection;
using window_server::DisplayDescription;

// Casts the bounds to int so that they compare exactly with the whole numbers parsed from xrandr's
// output.
Geometry geometry_of(const DisplayDescription& display) {
    return {static_cast<int>(display.bounds.x), static_cast<int>(display.bounds.y),
            static_cast<int>(display.bounds.width), static_cast<int>(display.bounds.height)};
}

using WindowServerDisplayList = XServerTest;

TEST_F(WindowServerDisplayList, IsTheOneMonitorOfTheScreen) {
    auto connection = Connection::open();
    ASSERT_TRUE(connection);
    const auto displays = window_server::active_display_list(*connection);
    ASSERT_TRUE(displays);
    // An assertion that stops the test, since front() on an empty list is undefined.
    ASSERT_EQ(displays->size(), 1U);
    const DisplayDescription& display = displays->front();
    EXPECT_EQ(std::vector<Geometry>{geometry_of(display)}, xrandr_monitors());
    EXPECT_EQ(geometry_of(display), (Geometry{0, 0, 1280, 720}));
    EXPECT_NE(display.id, 0U);
    EXPECT_EQ(display.mode_pixel_width, 1280);
    EXPECT_EQ(display.rotation, 0);
    EXPECT_TRUE(display.active);
    EXPECT_TRUE(display.main);
    EXPECT_FALSE(display.builtin);
}

TEST_F(WindowServerDisplayList, FollowsTheMonitorsThatXrandrSets) {
    TestWindows client({"--window", "left", "--size", "300x200", "--at", "100,100", "--window",
                        "right", "--size", "200x300", "--at", "900,300"});
    ASSERT_TRUE(client.ready());
    // Splits the 1280x720 screen into two halves side by side: 640x720 at 0,0, which has the
    // output "screen", and 640x720 at 640,0, which has none. The numbers after the slashes are
    // millimetres.
    ASSERT_TRUE(xrandr({"--setmonitor", "left", "640/169x720/190+0+0", "screen"}));
    ASSERT_TRUE(xrandr({"--setmonitor", "right", "640/169x720/190+640+0", "none"}));
    ASSERT_TRUE(xrandr({"--output", "screen", "--primary"}));
    auto connection = Connection::open();
    ASSERT_TRUE(connection);
    const auto displays = window_server::active_display_list(*connection);
    ASSERT_TRUE(displays);
    std::vector<Geometry> geometries;
    for (const auto& display : *displays) geometries.push_back(geometry_of(display));
    // Compared as ordered lists, so the displays must also come in xrandr's order.
    EXPECT_EQ(geometries, xrandr_monitors());
    ASSERT_EQ(displays->size(), 2U);
    // Exactly one of the two is main; which one is left open here.
    EXPECT_EQ(std::ranges::count_if(*displays, &DisplayDescription::main), 1);

    // Ids stay as they were; the monitor without an output is known by its name.
    const auto again = window_server::active_display_list(*connection);
    ASSERT_TRUE(again);
    for (std::size_t i = 0; i < displays->size(); ++i) EXPECT_EQ((*displays)[i].id, (*again)[i].id);
    // The two monitors start at x = 0 and x = 640, so the left edge alone picks out the one
    // without an output.
    const auto outputless =
        std::ranges::find(*displays, 640.0, [](const DisplayDescription& d) { return d.bounds.x; });
    ASSERT_NE(outputless, displays->end());
    // X resource ids leave the top bit clear, so an id that has it set cannot be equal to one of
    // them.
    EXPECT_NE(outputless->id & 0x80000000U, 0U);
    // Without an output there is no mode to take a pixel width from.
    EXPECT_FALSE(outputless->mode_pixel_width);

    // One import of the root serves both displays. Each is compared with its own rectangle of it,
    // for example columns 640 to 1279 for the monitor at 640,0.
    const auto screen = imported("root");
    ASSERT_TRUE(screen);
    for (const auto& display : *displays) {
        const auto image = window_server::display_image(*connection, display.id);
        ASSERT_TRUE(image);
        const RgbImage expected = cropped(*screen, geometry_of(display));
        EXPECT_EQ(image->width, expected.width);
        EXPECT_EQ(image->height, expected.height);
        EXPECT_TRUE(rgb_of(*image) == expected.rgb) << display.id;
    }
    // An id that is not in the list gives no image, rather than that of some other display.
    EXPECT_FALSE(window_server::display_image(*connection, 12345));
}

// Starts the server with RANDR switched off, so no monitors can be asked for and the display must
// be described from the screen itself.
class WindowServerDisplayListWithoutRandr : public XServerTest {
    std::vector<std::string> server_args() const override { return {"-extension", "RANDR"}; }
};

TEST_F(WindowServerDisplayListWithoutRandr, IsOneDisplayOfTheWholeScreen) {
    auto connection = Connection::open();
    ASSERT_TRUE(connection);
    const auto displays = window_server::active_display_list(*connection);
    ASSERT_TRUE(displays);
    ASSERT_EQ(displays->size(), 1U);
    EXPECT_EQ(geometry_of(displays->front()), (Geometry{0, 0, 1280, 720}));
    EXPECT_TRUE(displays->front().main);
    const auto image = window_server::display_image(*connection, displays->front().id);
    ASSERT_TRUE(image);
    // The one display covers the whole screen, so the import is compared without cropping.
    const auto screen = imported("root");
    ASSERT_TRUE(screen);
    EXPECT_TRUE(rgb_of(*image) == screen->rgb);
}

}  // namespace
}  // namespace window_server_test
