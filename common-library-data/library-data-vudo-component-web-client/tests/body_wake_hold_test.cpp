// When a reader waiting for body is woken: a burst, the end, or bytes held their time; and when
// held bytes are due.

#include "vudo_web_client/quic/body_wake_hold.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <optional>

namespace {

using vudo_web_client::BodyWakeHold;
using HoldClock = BodyWakeHold::Clock;
using std::chrono::microseconds;

TEST(BodyWakeHold, WakesForABurstTheEndOrBytesHeldTheirTime) {
    struct Case {
        const char* what;
        // A first call that starts a hold (with 1200 bytes), if any, and how long before the
        // second call it was made.
        std::optional<microseconds> held_for;
        std::size_t waiting;
        bool end;
        bool wakes;
    };
    const Case cases[] = {
        {"a few bytes, nothing held", std::nullopt, 1200, false, false},
        {"a burst", std::nullopt, BodyWakeHold::kWakeBytes, false, true},
        {"one byte short of a burst", std::nullopt, BodyWakeHold::kWakeBytes - 1, false, false},
        {"the end with a few bytes", std::nullopt, 10, true, true},
        {"held shorter than the hold", microseconds(4999), 2400, false, false},
        {"held for the hold", BodyWakeHold::kHold, 2400, false, true},
        {"held longer than the hold", microseconds(20'000), 2400, false, true},
    };
    const HoldClock::time_point now = HoldClock::now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BodyWakeHold hold;
        if (c.held_for) {
            ASSERT_FALSE(hold.wake_now(1200, false, now - *c.held_for));
        }
        EXPECT_EQ(hold.wake_now(c.waiting, c.end, now), c.wakes);
        // A wake ends the hold; otherwise the bytes are due at the hold's start plus its time.
        if (c.wakes) {
            EXPECT_FALSE(hold.due());
        } else {
            ASSERT_TRUE(hold.due());
            EXPECT_EQ(*hold.due(),
                      now - c.held_for.value_or(microseconds(0)) + BodyWakeHold::kHold);
        }
    }
}

TEST(BodyWakeHold, AHoldKeepsItsStartAndEndsWhenCleared) {
    BodyWakeHold hold;
    EXPECT_FALSE(hold.due());
    const HoldClock::time_point start = HoldClock::now();
    ASSERT_FALSE(hold.wake_now(100, false, start));
    // More bytes that arrive later do not move the instant the first ones are due.
    ASSERT_FALSE(hold.wake_now(200, false, start + microseconds(1000)));
    EXPECT_EQ(hold.due(), start + BodyWakeHold::kHold);
    hold.clear();
    EXPECT_FALSE(hold.due());
    ASSERT_FALSE(hold.wake_now(100, false, start + microseconds(3000)));
    EXPECT_EQ(hold.due(), start + microseconds(3000) + BodyWakeHold::kHold);
}

}  // namespace
