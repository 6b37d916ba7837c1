/*
 * Tests a slot that hands out shared ownership of one object and lets it be replaced while others
 * read it. The tests follow an object through its life: the error from an empty slot, the swap
 * that replaces it, the release when the slot is destroyed, and reads racing with swaps. Weak
 * pointers watch for the moment an object is freed without keeping it alive themselves.
 */
#include "vizuzaror_base/registry/object_pointer_wrapper.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

namespace {

using vizuzaror_base::BaseString0Method;
using vizuzaror_base::ObjectPointerWrapper;

struct Text {
    static constexpr std::string_view kFullTypeName = "wrapper_test::text::Text";
    std::string value;
};

TEST(ObjectPointerWrapper, EmptySlotNamesTheWrapperAndTheObject) {
    const ObjectPointerWrapper<Text> slot;
    const auto read = slot.object();
    ASSERT_FALSE(read.has_value());
    ASSERT_EQ(read.error().size(), 1u);
    // The same helper shortens the wrapper's name here, so this test does not fix how the
    // shortening works, only that its result appears in the error.
    const std::string expected_tail =
        ", pointer is null: " +
        BaseString0Method::s_p_0_last_type(
            "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_system_pointer::"
            "object_pointer_wrapper::ObjectPointerWrapper<wrapper_test::text::Text>") +
        ", object: Text";
    // The line number is matched as any digits, so edits that move code within the header do not
    // break the test.
    EXPECT_THAT(
        read.error().compact(),
        testing::MatchesRegex(
            R"(CrateError, 1: \[vizuzaror_base/registry/object_pointer_wrapper\.hpp:[0-9]+.*)"));
    EXPECT_THAT(read.error().compact(), testing::EndsWith(expected_tail + "]"));
    // Reading leaves the slot empty.
    EXPECT_FALSE(slot.object().has_value());
}

TEST(ObjectPointerWrapper, SwapsReplaceTheObjectAndFreeTheOldOneWhenUnused) {
    ObjectPointerWrapper<Text> slot;
    auto first = std::make_shared<Text>(Text{"first"});
    const std::weak_ptr<Text> first_watch = first;
    slot.swap_object(first);
    auto held_before = slot.object().value();
    slot.swap_object(std::make_shared<Text>(Text{"second"}));
    EXPECT_EQ(slot.object().value()->value, "second");
    // A reference taken before the swap stays valid after it.
    EXPECT_EQ(held_before->value, "first");
    // After the swap the old object has two owners left, first and held_before. Dropping one must
    // keep it alive and dropping the other must free it, which shows that the slot kept no
    // reference.
    first.reset();
    EXPECT_FALSE(first_watch.expired());
    held_before.reset();
    EXPECT_TRUE(first_watch.expired());
}

TEST(ObjectPointerWrapper, DroppingAFilledSlotReleasesItsObject) {
    std::weak_ptr<Text> watch;
    {
        ObjectPointerWrapper<Text> slot;
        auto object = std::make_shared<Text>();
        // The watch is set before the move, since a moved-from shared_ptr is empty.
        watch = object;
        slot.swap_object(std::move(object));
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
    // An empty slot drops without touching anything.
    { ObjectPointerWrapper<Text> empty; }
}

// Readers and swappers hammer one slot; the sanitizers catch a read from a freed cell, and every
// read must give one of the objects that were put in.
TEST(ObjectPointerWrapper, ConcurrentReadsAndSwapsNeverTouchAFreedCell) {
    constexpr int kReaders = 6;
    constexpr int kSwappers = 2;
    constexpr int kSwaps = 4000;
    ObjectPointerWrapper<Text> slot;
    // Filled before any thread starts, so a reader that gets an error has found a real failure and
    // not the initial empty state.
    slot.swap_object(std::make_shared<Text>(Text{"start"}));
    std::atomic<int> swappers_left{kSwappers};
    std::atomic<long> bad_reads{0};
    // The count must equal the number of threads that arrive: with one more, all of them would
    // wait forever.
    std::latch start(kReaders + kSwappers);
    {
        // Leaving this block joins the threads, so the checks after it see the final state, and
        // the variables the threads capture by reference outlive them.
        std::vector<std::jthread> threads;
        for (int s = 0; s < kSwappers; ++s)
            threads.emplace_back([&, s] {
                start.arrive_and_wait();
                for (int i = 0; i < kSwaps; ++i)
                    slot.swap_object(std::make_shared<Text>(Text{"s" + std::to_string(s)}));
                swappers_left.fetch_sub(1);
            });
        for (int r = 0; r < kReaders; ++r)
            threads.emplace_back([&] {
                start.arrive_and_wait();
                while (swappers_left.load() > 0) {
                    const auto read = slot.object();
                    if (!read || (*read)->value.empty() ||
                        ((*read)->value != "start" && (*read)->value[0] != 's'))
                        bad_reads.fetch_add(1);
                }
            });
    }
    EXPECT_EQ(bad_reads.load(), 0);
    // Both swappers replace "start", so the last object comes from one of them; which one depends
    // on scheduling.
    const std::string last = slot.object().value()->value;
    EXPECT_TRUE(last == "s0" || last == "s1") << last;
}

}  // namespace
