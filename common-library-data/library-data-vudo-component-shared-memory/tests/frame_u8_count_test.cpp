// Frame byte counts from descriptions that another process may have written: products past 64
// bits, other counts per pixel and more bytes than a slot lends are refused, never wrapped.

#include "vudo_shared_memory/frame_u8_count.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "shm_test_support.hpp"
#include "vudo_shared_memory/shared_memory_layout.hpp"

using namespace vudo_shared_memory;
using shm_test::contains;

namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kU32Max = std::numeric_limits<std::uint32_t>::max();

}  // namespace

TEST(FrameU8Count, ProductsThatPassSixtyFourBitsAreNothing) {
    struct Case {
        std::uint64_t width, height, pixel_u8_count;
        std::optional<std::uint64_t> bytes;
    };
    const Case cases[] = {
        {1280, 720, 4, 1280 * 720 * 4},
        {0, kMax, kMax, 0},
        {kU32Max, kU32Max, 1, kU32Max * kU32Max},
        {kU32Max, kU32Max, kU32Max, std::nullopt},
        {std::uint64_t{1} << 31, std::uint64_t{1} << 31, 4, std::nullopt},
        {std::uint64_t{1} << 31, std::uint64_t{1} << 31, 3, std::uint64_t{3} << 62},
        {std::uint64_t{1} << 32, std::uint64_t{1} << 32, 1, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checked_frame_u8_count(c.width, c.height, c.pixel_u8_count), c.bytes)
            << c.width << " x " << c.height << " x " << c.pixel_u8_count;
    // The current description's count saturates: no slot holds the largest count.
    EXPECT_EQ(video_frame_u8_count(
                  VideoDataMeta::from_video_meta_info(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0)),
              kMax);
}

TEST(FrameU8Count, AnRgbaReaderTakesFourBytesAPixelWithinWhatItIsLent) {
    struct Case {
        std::uint64_t width, height, pixel_u8_count, lent;
        std::optional<std::uint64_t> bytes;
    };
    const Case cases[] = {
        {64, 48, 4, 64 * 48 * 4, 64 * 48 * 4},
        {64, 48, 4, 64 * 48 * 4 + 100, 64 * 48 * 4},
        {0, 0, 4, 0, 0},
        {64, 48, 4, 64 * 48 * 4 - 1, std::nullopt},
        {64, 48, 3, 64 * 48 * 4, std::nullopt},
        {65535, 65535, 0, 0, std::nullopt},
        {65535, 65535, 4, 1 << 20, std::nullopt},
        {std::uint64_t{1} << 31, std::uint64_t{1} << 31, 0, 0, std::nullopt},
        {std::uint64_t{1} << 31, std::uint64_t{1} << 31, 4, kMax, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto bytes = rgba_frame_u8_count(c.width, c.height, c.pixel_u8_count, c.lent);
        const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height) +
                                 " x " + std::to_string(c.pixel_u8_count);
        if (c.bytes) {
            ASSERT_TRUE(bytes) << what << ": " << bytes.error().compact();
            EXPECT_EQ(*bytes, *c.bytes) << what;
        } else {
            ASSERT_FALSE(bytes) << what;
            EXPECT_TRUE(
                contains(bytes.error().compact(),
                         "pixel size error: " + what + ", frame bytes: " + std::to_string(c.lent)))
                << bytes.error().compact();
        }
    }
}
