// The slot header's marks, claims and picks, on records in memory and on real segments.

#include <gtest/gtest.h>

#include "shm_test_support.hpp"
#include "vudo_shared_memory/generic_shared_data_inner.hpp"

using namespace vudo_shared_memory;
using shm_test::contains;

namespace {

using M = GenericReadLockInfoMethod;

GenericReadLockInfo fresh_record(std::int64_t now) {
    GenericReadLockInfo info;
    info.unix_sec.fill(now);
    info.count.fill(0);
    return info;
}

// A created channel of n slots of 64 bytes on the driven clock.
GenericSharedDataInner channel(std::uint64_t n) {
    auto info = SharedMemoryNecessaryInfo::from_paralleled(n, 64);
    auto inner =
        GenericSharedDataInner::from_necessary_info(true, n, 64, info, &shm_test::fake_clock);
    EXPECT_TRUE(inner) << inner.error().detailed();
    return *std::move(inner);
}

std::uint64_t claim_publish(const GenericSharedDataInner& inner) {
    auto index = inner.claim_writing_index();
    EXPECT_TRUE(index) << index.error().compact();
    inner.finish_writing_index(*index);
    return *index;
}

std::uint64_t& mask_of(const GenericSharedDataInner& inner) {
    return *reinterpret_cast<std::uint64_t*>(inner.memory_map_data().get_data_ptr() + 8);
}

}  // namespace

TEST(GenericReadLockInfo, StaleMarksAreClearedOnlyAfterMoreThanSixSeconds) {
    struct Case {
        std::uint8_t count;
        std::int64_t age;
        bool writable;
        std::uint8_t count_after;
    };
    const Case cases[] = {{3, 7, true, 0}, {3, 6, false, 3}, {0, 0, true, 0}, {1, -5, false, 1}};
    for (const auto& c : cases) {
        auto info = fresh_record(100 - c.age);
        info.count[5] = c.count;
        auto writable = M::writable_index(&info, 5, 100);
        ASSERT_TRUE(writable);
        EXPECT_EQ(*writable, c.writable) << "age " << c.age;
        EXPECT_EQ(info.count[5], c.count_after) << "age " << c.age;
    }
}

TEST(GenericReadLockInfo, MarksAndReleases) {
    auto info = fresh_record(500);
    // A mark time in the future stays: the time never moves backwards.
    EXPECT_EQ(M::acquired_read_index(&info, 2, 400), true);
    EXPECT_EQ(M::acquired_read_index(&info, 2, 450), false);
    EXPECT_EQ(info.unix_sec[2], 500);
    EXPECT_EQ(info.count[2], 2);
    EXPECT_EQ(M::acquired_read_index(&info, 3, 600), true);
    EXPECT_EQ(info.unix_sec[3], 600);

    EXPECT_EQ(M::release_read_index(&info, 2), false);
    EXPECT_EQ(info.count[2], 1);
    EXPECT_EQ(M::release_read_index(&info, 4), true);
    EXPECT_EQ(info.count[4], 0);

    // The 256th mark is refused rather than wrapping the counter to 0.
    info.count[7] = 254;
    EXPECT_EQ(M::acquired_read_index(&info, 7, 500), false);
    auto full = M::acquired_read_index(&info, 7, 500);
    ASSERT_FALSE(full);
    EXPECT_TRUE(contains(full.error().compact(), "read mark count full: 255"));
    EXPECT_EQ(info.count[7], 255);
}

TEST(GenericReadLockInfo, IndexesFrom64AreOutOfRange) {
    auto info = fresh_record(0);
    EXPECT_TRUE(M::pointer_count(&info, 63));
    EXPECT_TRUE(M::pointer_unix_sec(&info, 63));
    auto count = M::pointer_count(&info, 64);
    ASSERT_FALSE(count);
    EXPECT_TRUE(contains(count.error().compact(), "state out of range: 64 of 64"));
    EXPECT_TRUE(contains(count.error().compact(), "value_unwrap_position is empty"));
    auto stamp = M::pointer_unix_sec(&info, 64);
    ASSERT_FALSE(stamp);
    EXPECT_TRUE(contains(stamp.error().compact(), "stamp out of range: 64 of 64"));
    EXPECT_FALSE(M::acquired_read_index(&info, 64, 0));
}

TEST(GenericSharedDataInner, ClaimsGoRoundAndSkipMarkedSlots) {
    shm_test::g_fake_seconds = 1000;
    const auto inner = channel(4);
    auto first = inner.acquire_newest_read_index("a::b::Record");
    ASSERT_FALSE(first);
    EXPECT_TRUE(contains(first.error().compact(), "write data not init: 255, Ok("));
    EXPECT_TRUE(contains(first.error().compact(), "type: Record"));

    EXPECT_EQ(claim_publish(inner), 0u);
    ASSERT_TRUE(GenericReadLockInfoMethod::acquired_read_index(inner.read_lock_info(), 1, 1000));
    EXPECT_EQ(claim_publish(inner), 2u);
    EXPECT_EQ(claim_publish(inner), 3u);
    EXPECT_EQ(claim_publish(inner), 0u);

    // n = 3: the first claim starts at 256 mod 3.
    EXPECT_EQ(claim_publish(channel(3)), 1u);
}

TEST(GenericSharedDataInner, OneSlotHeldByAFreshMarkRefusesEveryClaim) {
    shm_test::g_fake_seconds = 1000;
    const auto inner = channel(1);
    EXPECT_EQ(claim_publish(inner), 0u);
    auto index = inner.acquire_newest_read_index("Record");
    ASSERT_TRUE(index);
    auto refused = inner.claim_writing_index();
    ASSERT_FALSE(refused);
    EXPECT_TRUE(
        contains(refused.error().compact(), "atomic_pointer_is_writing fetch_update error: 0"));
    EXPECT_EQ(inner.release_read_index(*index), true);
    EXPECT_EQ(claim_publish(inner), 0u);
}

TEST(GenericSharedDataInner, PicksStepBackPastSlotsBeingWritten) {
    shm_test::g_fake_seconds = 1000;
    const auto inner = channel(4);
    for (int i = 0; i < 3; ++i) claim_publish(inner);
    std::atomic_ref<std::uint64_t> mask(mask_of(inner));
    mask.store(0b0100);
    auto picked = inner.acquire_newest_read_index("Record");
    ASSERT_TRUE(picked);
    EXPECT_EQ(*picked, 1u);
    EXPECT_EQ(inner.read_lock_info()->count[1], 1);
    (void)inner.release_read_index(*picked);
    mask.store(0b1111);
    auto none = inner.acquire_newest_read_index("Record");
    ASSERT_FALSE(none);
    EXPECT_TRUE(
        contains(none.error().compact(), "atomic_pointer_is_writing fetch_update error: 15"));
    for (std::uint64_t i = 0; i < 4; ++i) EXPECT_EQ(inner.read_lock_info()->count[i], 0);
}

TEST(GenericSharedDataInner, SlotCountsOutsideOneTo64LeaveNoSegment) {
    struct Case {
        std::uint64_t n;
        const char* error;
    };
    const Case cases[] = {{0, "min paralleled size: 1, current: 0"},
                          {65, "max paralleled size: 64, current: 65"},
                          {64, nullptr}};
    for (const auto& c : cases) {
        const auto info = SharedMemoryNecessaryInfo::from_paralleled(c.n, 64);
        auto inner = GenericSharedDataInner::from_necessary_info(true, c.n, 64, info);
        EXPECT_FALSE(shm_test::segment_exists(shm_test::link_name_text(info)) && !inner);
        if (!c.error) {
            EXPECT_TRUE(inner) << inner.error().compact();
            continue;
        }
        ASSERT_FALSE(inner);
        EXPECT_TRUE(contains(inner.error().compact(), c.error)) << inner.error().compact();
    }
}
