#include "vudo_base/reply_once.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

namespace {

using vudo_base::ReplyOnce;

struct Calls {
    std::vector<bool> with_data;
};

std::int32_t record(void* ctx, const std::uint8_t* data, std::size_t) {
    static_cast<Calls*>(ctx)->with_data.push_back(data != nullptr);
    return 7;
}

TEST(ReplyOnce, RepliesOnceAndOnlyAnUnansweredRoadRepliesWithNoDataWhenDestroyed) {
    const std::uint8_t byte = 1;
    struct Case {
        const char* name;
        int replies;    // replies before destruction
        bool disarmed;  // disarmed before destruction
        std::vector<bool> calls;
    };
    for (const Case& c :
         {Case{"never replied", 0, false, {false}}, Case{"replied", 1, false, {true}},
          Case{"replied twice", 2, false, {true}}, Case{"disarmed", 0, true, {}}}) {
        Calls calls;
        {
            ReplyOnce once(&calls, &record);
            for (int n = 0; n < c.replies; ++n) {
                EXPECT_EQ(once.reply(&byte, 1), n == 0 ? 7 : -1) << c.name;
            }
            if (c.disarmed) once.disarm();
        }
        EXPECT_EQ(calls.with_data, c.calls) << c.name;
    }
}

TEST(ReplyOnce, ThreadsReplyingAtOnceCallTheCallbackOnce) {
    Calls calls;
    std::optional<ReplyOnce> once(std::in_place, &calls, &record);
    const std::uint8_t byte = 1;
    std::vector<std::thread> threads;
    for (int n = 0; n < 4; ++n) threads.emplace_back([&] { once->reply(&byte, 1); });
    for (std::thread& thread : threads) thread.join();
    once.reset();
    EXPECT_EQ(calls.with_data, std::vector<bool>{true});
}

}  // namespace
