/*
 * Pins the byte counts that memory_sized_u8_count_bus_fixed gives for basic values and texts,
 * which come in whole words of eight bytes.
 */
#include "vizuzaror_base/values/memory_sized.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using vizuzaror_base::memory_sized_u8_count_bus_fixed;

// Small values take a full word, a 128-bit value takes two, and a type without content takes none.
// On Linux sockaddr_in6 has 28 bytes, which round up to 32.
TEST(MemorySized, FixedCountsOfBasicValues) {
    EXPECT_EQ(memory_sized_u8_count_bus_fixed(true), 8u);
    EXPECT_EQ(memory_sized_u8_count_bus_fixed(std::uint8_t{1}), 8u);
    EXPECT_EQ(memory_sized_u8_count_bus_fixed(std::int64_t{1}), 8u);
    EXPECT_EQ(memory_sized_u8_count_bus_fixed(std::size_t{1}), 8u);
    EXPECT_EQ(memory_sized_u8_count_bus_fixed(1.5f), 8u);
    EXPECT_EQ(memory_sized_u8_count_bus_fixed(U'x'), 8u);
    EXPECT_EQ(memory_sized_u8_count_bus_fixed(vizuzaror_base::MemorySizedU128{1}), 16u);
    EXPECT_EQ(memory_sized_u8_count_bus_fixed(std::monostate{}), 0u);
    const std::atomic<std::uint32_t> counter{3};
    EXPECT_EQ(memory_sized_u8_count_bus_fixed(counter), 8u);
    EXPECT_EQ(memory_sized_u8_count_bus_fixed(sockaddr_in6{}), 32u);
}

TEST(MemorySized, TextsCountTheirBytesInWholeWords) {
    struct Case {
        std::string text;
        std::size_t bytes;
    };
    // A text counts 24 plus its bytes rounded up to eight: nine letters give 24 + 16 = 40. Bytes
    // count, not characters.
    const Case cases[] = {
        {"", 24},
        {"a", 32},
        {"abcdefgh", 32},
        {"abcdefghi", 40},
        {"\xC3\xA9\xC3\xA9", 32},
        {std::string(16, 'x'), 40},
    };
    for (const auto& c : cases)
        EXPECT_EQ(memory_sized_u8_count_bus_fixed(c.text), c.bytes) << c.text;
    // Fails the build if the function stops being usable in constant expressions.
    static_assert(memory_sized_u8_count_bus_fixed(std::int32_t{0}) == 8);
}

}  // namespace
