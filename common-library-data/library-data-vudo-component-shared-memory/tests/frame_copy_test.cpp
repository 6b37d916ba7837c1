// The streaming copy against memcpy at every alignment of source and destination and at sizes
// around whole lines, and the frame copy on both sides of its threshold.

#include "vudo_shared_memory/frame_copy.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

using vudo_shared_memory::FrameCopy;

TEST(FrameCopy, StreamingCopiesEveryByteAtAnyAlignment) {
    std::vector<std::uint8_t> from(4096 + 128);
    std::iota(from.begin(), from.end(), std::uint8_t{1});
    for (std::size_t to_offset : {0, 1, 8, 31, 63})
        for (std::size_t from_offset : {0, 3, 16})
            for (std::size_t size : {0, 1, 63, 64, 65, 127, 200, 4096}) {
                std::vector<std::uint8_t> to(size + 192, 0xEE), expected(to);
                std::memcpy(expected.data() + to_offset, from.data() + from_offset, size);
                FrameCopy::copy_streaming(to.data() + to_offset, from.data() + from_offset, size);
                ASSERT_EQ(to, expected) << to_offset << " " << from_offset << " " << size;
            }
}

TEST(FrameCopy, FramesAboveAndBelowTheThresholdArrive) {
    for (std::size_t size : {vudo_shared_memory::kStreamingCopyThreshold - 8,
                             vudo_shared_memory::kStreamingCopyThreshold + 40}) {
        std::vector<std::uint8_t> from(size), to(size + 8, 0);
        std::iota(from.begin(), from.end(), std::uint8_t{7});
        FrameCopy::copy_frame_bytes(to.data() + 8, from.data(), size);
        EXPECT_TRUE(std::equal(from.begin(), from.end(), to.begin() + 8)) << size;
        EXPECT_EQ(to[7], 0);
    }
}
