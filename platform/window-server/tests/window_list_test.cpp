// The window list against the test client's windows, with xwininfo reading the same server.

#include "window_server/window_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "test_windows.hpp"

namespace window_server_test {
namespace {

using window_server::Connection;
using window_server::WindowDescription;

// The pointer leads into the list that was passed, so that list must outlive it and stay
// unchanged; pass a named list, not a temporary. An id that is not there gives null.
const WindowDescription* find(const std::vector<WindowDescription>& list, std::uint32_t id) {
    const auto found = std::ranges::find(list, id, &WindowDescription::number);
    return found == list.end() ? nullptr : &*found;
}

// Keeps the order of the list, so comparing the numbers checks the stacking as well as which
// windows are there.
std::vector<std::uint32_t> numbers(const std::vector<WindowDescription>& list) {
    std::vector<std::uint32_t> ids;
    for (const auto& description : list) ids.push_back(description.number);
    return ids;
}

using WindowServerWindowList = XServerTest;

TEST_F(WindowServerWindowList, DescribesEveryWindowTopmostFirstWithTheKeysItHas) {
    // Each --window begins a new window and the options after it belong to that one. So "bare" has
    // a size and a place but no name, pid or class, "hidden" is never mapped, and "menu" is
    // override-redirect.
    TestWindows client({"--window",   "full",
                        "--size",     "200x150",
                        "--at",       "10,20",
                        "--name",     "Full window",
                        "--pid",      "--class",
                        "FullClass",  "--window",
                        "bare",       "--size",
                        "120x100",    "--at",
                        "300,20",     "--window",
                        "empty-name", "--at",
                        "500,20",     "--name",
                        "",           "--pid",
                        "--class",    "E",
                        "--window",   "hidden",
                        "--at",       "700,20",
                        "--name",     "Hidden",
                        "--pid",      "--class",
                        "H",          "--unmapped",
                        "--window",   "menu",
                        "--at",       "900,20",
                        "--name",     "Menu",
                        "--pid",      "--class",
                        "M",          "--override-redirect"});
    // Must come before the lookups: id() throws for a label that the client has not reported.
    ASSERT_TRUE(client.ready());
    auto connection = Connection::open();
    ASSERT_TRUE(connection);
    const auto list = window_server::window_list(*connection);
    // The server has no other windows; the newest is on top.
    EXPECT_EQ(numbers(list), (std::vector<std::uint32_t>{client.id("menu"), client.id("hidden"),
                                                         client.id("empty-name"), client.id("bare"),
                                                         client.id("full")}));

    const WindowDescription* full = find(list, client.id("full"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->layer, 0);
    // The client runs as a process of its own, so its pid cannot be confused with that of the
    // test.
    EXPECT_EQ(full->owner_pid, client.pid());
    EXPECT_EQ(full->owner_name, "FullClass");
    EXPECT_EQ(full->name, "Full window");
    const WindowDescription* bare = find(list, client.id("bare"));
    ASSERT_TRUE(bare);
    // Properties that a window lacks stay absent in its description; no default takes their place.
    EXPECT_FALSE(bare->owner_pid);
    EXPECT_FALSE(bare->owner_name);
    EXPECT_FALSE(bare->name);
    EXPECT_EQ(find(list, client.id("empty-name"))->name, "");
    // An unmapped window is listed too, in the same layer as the ordinary mapped ones.
    EXPECT_EQ(find(list, client.id("hidden"))->layer, 0);
    EXPECT_EQ(find(list, client.id("menu"))->layer, window_server::kOverrideRedirectLayer);

    // Goes through the whole list, so the bounds of the unmapped and the override-redirect window
    // are checked against xwininfo as well.
    for (const auto& description : list) {
        const auto geometry = xwininfo_geometry(description.number);
        ASSERT_TRUE(geometry);
        EXPECT_EQ((Geometry{static_cast<int>(description.bounds.x),
                            static_cast<int>(description.bounds.y),
                            static_cast<int>(description.bounds.width),
                            static_cast<int>(description.bounds.height)}),
                  *geometry)
            << description.number;
    }
}

TEST_F(WindowServerWindowList, NamesComeInUtf8FromEitherNameProperty) {
    // "Café" fits in Latin-1 and the Japanese text does not, so the first two windows need
    // different encodings in the older name property, and both must come out as UTF-8. The last
    // window has both properties with different texts, which shows which one is preferred.
    TestWindows client({"--window", "latin", "--wm-name", "Café", "--window", "compound",
                        "--wm-name", "日本語 ウィンドウ", "--window", "net", "--net-name",
                        "Ünïcode ✓", "--window", "both", "--net-name", "new name", "--wm-name",
                        "old name"});
    ASSERT_TRUE(client.ready());
    auto connection = Connection::open();
    ASSERT_TRUE(connection);
    const auto list = window_server::window_list(*connection);
    EXPECT_EQ(find(list, client.id("latin"))->name, "Café");
    EXPECT_EQ(find(list, client.id("compound"))->name, "日本語 ウィンドウ");
    EXPECT_EQ(find(list, client.id("net"))->name, "Ünïcode ✓");
    // The newer property wins when both are set.
    EXPECT_EQ(find(list, client.id("both"))->name, "new name");
}

TEST_F(WindowServerWindowList, FollowsRaisedAndDestroyedWindows) {
    TestWindows client({"--window", "a", "--window", "b", "--window", "c"});
    ASSERT_TRUE(client.ready());
    auto connection = Connection::open();
    ASSERT_TRUE(connection);
    // Made in the order a, b, c, the windows stand c, b, a from the top; raising a gives a, c, b.
    // Waiting for the answer makes sure the list is read after the change.
    ASSERT_TRUE(client.command("raise a", "raised a"));
    EXPECT_EQ(numbers(window_server::window_list(*connection)),
              (std::vector<std::uint32_t>{client.id("a"), client.id("c"), client.id("b")}));
    // Taking c out of a, c, b leaves a, b: the others keep their order, and the connection that
    // listed c before no longer does.
    ASSERT_TRUE(client.command("destroy c", "destroyed c"));
    EXPECT_EQ(numbers(window_server::window_list(*connection)),
              (std::vector<std::uint32_t>{client.id("a"), client.id("b")}));
}

TEST_F(WindowServerWindowList, TakesTheWindowManagersStackingListWhenOneIsPublished) {
    // The popup is made between b and c, so the server's own stacking would read c, popup, b, a
    // from the top. The popup's absence from the answer shows that the published list was used.
    TestWindows client({"--publish-client-list", "--window", "a", "--window", "b", "--window",
                        "popup", "--override-redirect", "--window", "c"});
    ASSERT_TRUE(client.ready());
    auto connection = Connection::open();
    ASSERT_TRUE(connection);
    // The manager does not manage override-redirect windows, so its list leaves them out.
    EXPECT_EQ(numbers(window_server::window_list(*connection)),
              (std::vector<std::uint32_t>{client.id("c"), client.id("b"), client.id("a")}));
    // The second answer on the same connection must follow the changed list, so the stacking found
    // by the first call may not be kept.
    ASSERT_TRUE(client.command("raise a", "raised a"));
    EXPECT_EQ(numbers(window_server::window_list(*connection)),
              (std::vector<std::uint32_t>{client.id("a"), client.id("c"), client.id("b")}));
}

}  // namespace
}  // namespace window_server_test
