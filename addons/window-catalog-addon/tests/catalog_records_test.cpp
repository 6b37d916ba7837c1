// The binding layer's records and the image library's C functions under an X server of the
// test's own with the test client's windows; PNG bytes are checked by pngcheck.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "test_process.hpp"
#include "test_windows.hpp"
#include "window_catalog_binding/capture_bytes.hpp"
#include "window_catalog_binding/display_info.hpp"
#include "window_catalog_binding/value_conversion.hpp"
#include "window_catalog_binding/window_entry.hpp"
#include "window_catalog_image/img_ptr.h"

namespace {

using window_catalog_binding::WindowEntry;
using window_server_test::TestWindows;

// The width and height of IHDR, once pngcheck has passed the file.
std::optional<std::pair<std::uint32_t, std::uint32_t>> checked_png_size(
    const std::vector<std::uint8_t>& png) {
    char path[] = "/tmp/window-catalog-png-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) return std::nullopt;
    const bool written = ::write(fd, png.data(), png.size()) == static_cast<ssize_t>(png.size());
    ::close(fd);
    const bool checked =
        written && test_support::run_capture({PNGCHECK_PROGRAM, "-q", path}).status == 0;
    ::unlink(path);
    if (!checked || png.size() < 24) return std::nullopt;
    const auto be32 = [&](std::size_t at) {
        return std::uint32_t{png[at]} << 24 | std::uint32_t{png[at + 1]} << 16 |
               std::uint32_t{png[at + 2]} << 8 | png[at + 3];
    };
    return std::pair{be32(16), be32(20)};
}

using CatalogRecords = window_server_test::XServerTest;

TEST_F(CatalogRecords, ListsTheWindowsThatPassEveryCheck) {
    TestWindows client(
        {"--window", "in97",       "--size",   "97x97",    "--at",     "0,0",
         "--name",   "In",         "--pid",    "--class",  "C",        "--window",
         "wide96",   "--size",     "96x200",   "--at",     "100,0",    "--name",
         "W",        "--pid",      "--class",  "C",        "--window", "high96",
         "--size",   "200x96",     "--at",     "200,0",    "--name",   "H",
         "--pid",    "--class",    "C",        "--window", "unnamed",  "--at",
         "420,0",    "--pid",      "--class",  "C",        "--window", "empty",
         "--at",     "600,0",      "--name",   "",         "--pid",    "--class",
         "C",        "--window",   "no-pid",   "--at",     "780,0",    "--name",
         "P",        "--class",    "C",        "--window", "no-class", "--at",
         "960,0",    "--name",     "K",        "--pid",    "--window", "hidden",
         "--at",     "0,300",      "--name",   "U",        "--pid",    "--class",
         "C",        "--unmapped", "--window", "menu",     "--at",     "200,300",
         "--name",   "M",          "--pid",    "--class",  "C",        "--override-redirect"});
    ASSERT_TRUE(client.ready());
    const auto entries = window_catalog_binding::window_entries(false, true);
    std::vector<std::int32_t> ids;
    for (const WindowEntry& entry : entries) ids.push_back(entry.window_id);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{static_cast<std::int32_t>(client.id("empty")),
                                              static_cast<std::int32_t>(client.id("in97"))}));
    for (const WindowEntry& entry : entries) {
        EXPECT_EQ(entry.process_id, client.pid());
        EXPECT_EQ(entry.current_process_id, static_cast<std::uint32_t>(::getpid()));
        EXPECT_EQ(entry.owner_name, "C");
        EXPECT_TRUE(entry.image.empty());
        EXPECT_EQ(entry.origin_width, entry.width);
        EXPECT_EQ(entry.origin_height, entry.height);
    }
    EXPECT_EQ(entries.back().name, "In");
    EXPECT_EQ(entries.front().name, "");
    EXPECT_EQ(entries.back().width, 97);
}

TEST_F(CatalogRecords, HandsOverCheckedPngAtTheWindowsSizeOrAsThumbnail) {
    TestWindows client({"--window", "square", "--size", "300x300", "--name", "S", "--pid",
                        "--class", "C", "--window", "hidden", "--unmapped"});
    ASSERT_TRUE(client.ready());
    EXPECT_TRUE(window_can_capture(client.id("square")));
    EXPECT_FALSE(window_can_capture(client.id("hidden")));
    EXPECT_FALSE(window_can_capture(0xFFFFFFFFU));

    const auto full = window_catalog_binding::capture_window_bytes(client.id("square"), false);
    EXPECT_EQ(checked_png_size(full), (std::pair<std::uint32_t, std::uint32_t>{300, 300}));
    const auto thumbnail = window_catalog_binding::capture_window_bytes(client.id("square"), true);
    EXPECT_EQ(checked_png_size(thumbnail), (std::pair<std::uint32_t, std::uint32_t>{640, 360}));

    const auto entries = window_catalog_binding::window_entries(true, true);
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries.front().image, thumbnail);

    for (const ImgPtr none :
         {get_window_capture(client.id("hidden"), false), get_window_capture(0xFFFFFFFFU, true),
          get_display_capture(0xFFFFFFFFU, false)}) {
        EXPECT_EQ(none.ptr, nullptr);
        EXPECT_EQ(none.len, 0U);
    }
}

TEST_F(CatalogRecords, DescribesTheDisplayWithItsImage) {
    const auto displays = window_catalog_binding::display_infos(true, false);
    ASSERT_TRUE(displays);
    ASSERT_EQ(displays->size(), 1U);
    const auto& display = displays->front();
    EXPECT_EQ(display.width, 1280);
    EXPECT_EQ(display.height, 720);
    EXPECT_EQ(display.scale_factor, 1U);
    EXPECT_EQ(display.rotation, 0U);
    EXPECT_TRUE(display.is_active);
    EXPECT_TRUE(display.is_main);
    EXPECT_FALSE(display.is_builtin);
    EXPECT_EQ(checked_png_size(display.image),
              (std::pair<std::uint32_t, std::uint32_t>{1280, 720}));
    const auto thumbnail = window_catalog_binding::capture_display_bytes(display.display_id, true);
    EXPECT_EQ(checked_png_size(thumbnail), (std::pair<std::uint32_t, std::uint32_t>{640, 360}));
}

TEST(CatalogWithoutServer, GivesNoRecordsAndNoImages) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the test runs alone in its process.
    ::setenv("DISPLAY", ":59998", 1);
    EXPECT_TRUE(window_catalog_binding::window_entries(true, true).empty());
    const auto displays = window_catalog_binding::display_infos(true, true);
    ASSERT_TRUE(displays);
    EXPECT_TRUE(displays->empty());
    EXPECT_TRUE(window_catalog_binding::capture_window_bytes(1, false).empty());
    EXPECT_FALSE(window_can_capture(1));
}

TEST(CatalogConversions, TruncateTowardZeroAndSaturate) {
    using window_catalog_binding::saturating_i32;
    using window_catalog_binding::saturating_u32;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(saturating_i32(-1.9), -1);
    EXPECT_EQ(saturating_i32(2.9), 2);
    EXPECT_EQ(saturating_i32(1e12), 2147483647);
    EXPECT_EQ(saturating_i32(-1e12), -2147483647 - 1);
    EXPECT_EQ(saturating_i32(nan), 0);
    EXPECT_EQ(saturating_u32(-5), 0U);
    EXPECT_EQ(saturating_u32(90.7), 90U);
    EXPECT_EQ(saturating_u32(1e12), 4294967295U);
    EXPECT_EQ(saturating_u32(nan), 0U);
    // The scale factor is a 32-bit float ratio before its conversion.
    EXPECT_EQ(saturating_u32(2880.0F / 1440.0F), 2U);
    EXPECT_EQ(saturating_u32(2560.0F / 1707.0F), 1U);
    EXPECT_EQ(saturating_u32(std::nanf("")), 0U);
}

}  // namespace
