/*
 * Checks how long a queue lives and what happens to calls on a reference that is not a live queue.
 * Work and pending timers keep a released queue going until they have run; after that, calls are
 * refused and reported on standard error. Tracked callables tell the two outcomes apart, since one
 * count rises when they run and another when they are destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dispatch_lite/dispatch.hpp"
#include "wait_for.hpp"

using dispatch_test::Count;

namespace {

struct Tracked {
    std::shared_ptr<Count> freed;
    std::shared_ptr<Count> ran;
    Tracked(std::shared_ptr<Count> free_count, std::shared_ptr<Count> run_count)
        : freed(std::move(free_count)), ran(std::move(run_count)) {}
    // Moving empties the source's pointers, so however often the callable is moved, only its last
    // holder counts as freed. Declaring this constructor also rules out copies.
    Tracked(Tracked&& other) noexcept : freed(std::move(other.freed)), ran(std::move(other.ran)) {}
    ~Tracked() {
        if (freed) freed->add();
    }
    void operator()() const { ran->add(); }
};

}  // namespace

TEST(QueueReferences, AReleasedQueueRunsWhatItHoldsAndIsThenNoQueue) {
    dispatch_queue_t queue = dispatch_queue_create("released", DISPATCH_QUEUE_SERIAL);
    Count ran;
    dispatch_retain(queue);
    // Balances the retain, so the creation reference is still held while the items are queued.
    dispatch_release(queue);
    for (int i = 0; i < 100; ++i) dispatch_async(queue, [&] { ran.add(); });
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, 100 * NSEC_PER_MSEC), queue,
                   [&] { ran.add(); });
    // The last reference of the test goes while the timed item is still pending; all 100 + 1 items
    // must run all the same.
    dispatch_release(queue);
    EXPECT_TRUE(ran.wait_for(101));

    // Once freed the reference is refused: the callable is freed unrun and the call reported.
    auto freed = std::make_shared<Count>();
    auto late = std::make_shared<Count>();
    std::string reported;
    for (int attempt = 0; attempt < 500 && reported.empty(); ++attempt) {
        ::testing::internal::CaptureStderr();
        dispatch_async(queue, Tracked(freed, late));
        reported = ::testing::internal::GetCapturedStderr();
        // Each accepted attempt runs one callable, so after attempt 0 the count to wait for is 1,
        // after attempt 1 it is 2.
        if (reported.empty()) late->wait_for(attempt + 1);  // the drain still held it: wait for it
    }
    EXPECT_NE(reported.find("dispatch_async was given a reference that is no live queue"),
              std::string::npos);
}

TEST(QueueReferences, StrayReferencesAndAttributesAreRefused) {
    int not_a_queue = 0;
    auto stray = reinterpret_cast<dispatch_queue_t>(&not_a_queue);
    auto freed = std::make_shared<Count>();
    auto ran = std::make_shared<Count>();
    ::testing::internal::CaptureStderr();
    dispatch_async(stray, Tracked(freed, ran));
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, 0), stray, Tracked(freed, ran));
    dispatch_sync(stray, [&] { ran->add(); });
    const std::string reported = ::testing::internal::GetCapturedStderr();
    // The two Tracked callables were freed without running; the synchronous call passed a plain
    // lambda, which adds nothing here.
    EXPECT_EQ(freed->value(), 2);
    EXPECT_EQ(ran->value(), 0);
    EXPECT_NE(reported.find("dispatch_sync was given a reference that is no live queue"),
              std::string::npos);
    EXPECT_STREQ(dispatch_queue_get_label(stray), "");
    EXPECT_EQ(dispatch_queue_create("x", reinterpret_cast<dispatch_queue_attr_t>(&not_a_queue)),
              nullptr);
}
