// The throttled saver with real files: one save per name in flight and a one-second pause
// after it, names apart, file names, eight threads at once, and the raw-frame conversions.
// Each wait is for the name's flag to come back (the save and its pause are over), with a
// deadline; no step depends on how long anything takes beyond the pause itself.

#include "vudo_image_debugger/cache_image_saver_limiting.hpp"

#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "outside_png.hpp"
#include "saver_test_support.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vudo_image_debugger/image_debug_export.hpp"

namespace {

using namespace vudo_image_debugger;
using saver_test::available;
using saver_test::files_of;
using saver_test::wait_available;

// A w x h picture whose pixel (x, y) is 0xXXYY10FF, so every pixel is told apart.
BufferedImage picture(std::uint64_t w, std::uint64_t h) {
    BufferedImage image = BufferedImage::sized(w, h);
    for (std::uint64_t y = 0; y < h; ++y)
        for (std::uint64_t x = 0; x < w; ++x)
            *image.index_xy_mut(x, y) = std::uint32_t(x) << 24 | std::uint32_t(y) << 16 | 0x10FF;
    return image;
}

TEST(ThrottledSaver, SecondOfferWithinTheSaveIsDroppedAndALaterOneWritesANewerFile) {
    ASSERT_TRUE(CacheImageSaverLimiting::save_cache_png_limiting(picture(7, 5), "twice"));
    // The flag is swapped on the caller's thread, so this offer finds the save in flight.
    EXPECT_FALSE(available("twice"));
    ASSERT_TRUE(CacheImageSaverLimiting::save_cache_png_limiting(picture(3, 3), "twice"));
    ASSERT_TRUE(wait_available("twice"));
    const auto one = files_of("twice");
    ASSERT_EQ(one.size(), 1u);

    const outside_png::Decoded read = outside_png::python_read(one[0]);
    EXPECT_TRUE(outside_png::pngcheck_passes(one[0]));
    EXPECT_EQ(read.width, 7u);
    EXPECT_EQ(read.height, 5u);
    EXPECT_EQ(read.pixels, picture(7, 5).image_matrix.element_vec);

    ASSERT_TRUE(CacheImageSaverLimiting::save_cache_png_limiting(picture(3, 3), "twice"));
    ASSERT_TRUE(wait_available("twice"));
    const auto two = files_of("twice");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], one[0]);
    EXPECT_EQ(outside_png::python_read(two[1]).width, 3u);
}

TEST(ThrottledSaver, TwoNamesDoNotThrottleEachOther) {
    ASSERT_TRUE(CacheImageSaverLimiting::save_cache_png_limiting(picture(2, 2), "left"));
    ASSERT_TRUE(CacheImageSaverLimiting::save_cache_png_limiting(picture(2, 2), "right"));
    ASSERT_TRUE(wait_available("left"));
    ASSERT_TRUE(wait_available("right"));
    EXPECT_EQ(files_of("left").size(), 1u);
    EXPECT_EQ(files_of("right").size(), 1u);
}

TEST(ThrottledSaver, FileNameFormOfTheNameAndFlagUnderTheRawName) {
    const std::string name = "face/left eye";
    const std::string file_name = vizuzaror_base::BaseString0Method::s_p_2_valid_file_name(name);
    ASSERT_NE(file_name, name);
    ASSERT_TRUE(CacheImageSaverLimiting::save_cache_png_limiting(picture(2, 1), name));
    ASSERT_TRUE(wait_available(name));
    const auto files = files_of(file_name);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(std::filesystem::path(files[0]).parent_path().string(),
              vizuzaror_base::ConstValueDirectory::get_work_root_directory_path() +
                  "/temporary-data/debug-image");

    const auto table =
        vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<PngDebugFlagSavingAvailable>(
            [] { return PngDebugFlagSavingAvailable{}; });
    const auto keys = vizuzaror_base::park_on_future(
        [](auto t) -> vizuzaror_base::Task<std::vector<std::string>> {
            auto guard = co_await t->flag_map.write();
            std::vector<std::string> out;
            for (const auto& [key, flag] : *guard) out.push_back(key);
            co_return out;
        }(table));
    EXPECT_NE(std::find(keys.begin(), keys.end(), name), keys.end());
    EXPECT_EQ(std::find(keys.begin(), keys.end(), file_name), keys.end());
}

TEST(ThrottledSaver, EightThreadsOfferingANewNameStartOneSave) {
    std::latch start(8);
    std::vector<std::thread> threads;
    std::atomic<int> succeeded{0};
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            start.arrive_and_wait();
            if (CacheImageSaverLimiting::save_cache_png_limiting(picture(4, 4), "crowd"))
                ++succeeded;
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(succeeded.load(), 8);
    ASSERT_TRUE(wait_available("crowd"));
    EXPECT_EQ(files_of("crowd").size(), 1u);
}

TEST(ThrottledSaver, RawFrameFlagsSwapRedAndBlue) {
    const std::vector<std::uint8_t> bytes = {0x11, 0x22, 0x33, 0x44, 0xA1, 0xB2, 0xC3, 0xD4};
    auto rgba = CacheImageSaverLimiting::slice_to_native_img(bytes.data(), bytes.size(), 2, 1, 1);
    auto bgra = CacheImageSaverLimiting::slice_to_native_img(bytes.data(), bytes.size(), 2, 1, 0);
    ASSERT_TRUE(rgba);
    ASSERT_TRUE(bgra);
    EXPECT_EQ(rgba->image_matrix.element_vec, (std::vector<std::uint32_t>{0x11223344, 0xA1B2C3D4}));
    EXPECT_EQ(bgra->image_matrix.element_vec, (std::vector<std::uint32_t>{0x33221144, 0xC3B2A1D4}));

    auto wrong =
        CacheImageSaverLimiting::slice_to_native_img(bytes.data(), bytes.size() - 1, 2, 1, 1);
    ASSERT_FALSE(wrong);
    EXPECT_NE(wrong.error().compact().find("SizeNotMatch"), std::string::npos)
        << wrong.error().compact();
    EXPECT_FALSE(CacheImageSaverLimiting::slice_to_native_img(nullptr, 8, 2, 1, 1));
}

TEST(ThrottledSaver, RawFrameEntry) {
    const std::vector<std::uint8_t> bytes(3 * 2 * 4, 0x40);
    const std::string name = "raw frame/1";
    const struct {
        std::uint64_t length;
        const char* name;
        std::uint64_t name_length;
        std::int32_t result;
    } cases[] = {
        {bytes.size() - 4, name.data(), name.size(), -1},
        {bytes.size(), nullptr, 3, -1},
        {bytes.size(), "\xff\xfe", 2, -1},
        {bytes.size(), name.data(), name.size(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageDebugExport::image_debugger_12_0_save_cache_png(bytes.data(), c.length, 3, 2,
                                                                       c.name, c.name_length, true),
                  c.result)
            << c.length << " " << c.name_length;
    const std::string file_name = vizuzaror_base::BaseString0Method::s_p_2_valid_file_name(name);
    ASSERT_TRUE(wait_available(file_name));
    EXPECT_EQ(files_of(file_name).size(), 1u);
}

}  // namespace
