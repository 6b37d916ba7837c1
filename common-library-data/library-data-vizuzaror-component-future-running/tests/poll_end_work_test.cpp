// What a task's poll on a worker spawns or wakes runs on the same thread right after that poll,
// without waking another thread; a poll that blocks hands that work to the other workers first,
// and a poll that queues more than the bound leaves the rest to them.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime_test_support.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"

namespace {

using namespace runtime_test;

struct Chain {
    std::vector<std::thread::id> threads;
    bool each_after_previous = true;
    // Set by each link at the end of its poll, read by the next link.
    std::atomic<bool> previous_done{true};
    std::atomic<std::size_t> links{0};
};

// Spawns the next link while its own poll runs; the next link finds this poll finished.
Task<CrateResult<void>> link(Runtime& rt, std::shared_ptr<Chain> chain, int left) {
    chain->each_after_previous = chain->each_after_previous && chain->previous_done;
    chain->threads.push_back(std::this_thread::get_id());
    chain->previous_done = false;
    chain->links.fetch_add(1);
    if (left > 0) (void)rt.spawn(link(rt, chain, left - 1));
    chain->previous_done = true;
    co_return CrateResult<void>{};
}

TEST(PollEndWork, SpawnsOfAPollRunOnItsThreadOnceItReturns) {
    auto built = Runtime::build("pe", 4);
    ASSERT_TRUE(built.has_value());
    Runtime& rt = **built;
    auto chain = std::make_shared<Chain>();
    (void)rt.spawn(link(rt, chain, 5));
    ASSERT_TRUE(wait_until([&] { return chain->links.load() == 6; }));
    // Each link wrote its thread before the count that the wait read.
    EXPECT_TRUE(chain->each_after_previous);
    for (const std::thread::id id : chain->threads) EXPECT_EQ(id, chain->threads.front());
    rt.shutdown();
}

Task<CrateResult<std::thread::id>> where_am_i() { co_return std::this_thread::get_id(); }

// Spawns a task and blocks on it within the same poll: the spawned task must run elsewhere.
Task<CrateResult<bool>> spawn_then_block(Runtime& rt) {
    auto spawned = rt.spawn(where_am_i());
    auto other = ConstRunTimeNative::block_on_future(box_future(std::move(spawned)));
    if (!other) co_return std::unexpected(std::move(other).error());
    co_return *other != std::this_thread::get_id();
}

TEST(PollEndWork, APollThatBlocksHandsItsQueuedWorkToTheOtherWorkers) {
    auto built = Runtime::build("pb", 4);
    ASSERT_TRUE(built.has_value());
    Runtime& rt = **built;
    const auto elsewhere =
        ConstRunTimeNative::block_on_future(box_future(rt.spawn(spawn_then_block(rt))));
    ASSERT_TRUE(elsewhere.has_value()) << elsewhere.error().detailed();
    EXPECT_TRUE(*elsewhere);
    rt.shutdown();
}

Task<CrateResult<void>> count_one(std::shared_ptr<std::atomic<int>> ran) {
    ran->fetch_add(1);
    co_return CrateResult<void>{};
}

Task<CrateResult<void>> spawn_many(Runtime& rt, std::shared_ptr<std::atomic<int>> ran, int count) {
    for (int i = 0; i < count; ++i) (void)rt.spawn(count_one(ran));
    co_return CrateResult<void>{};
}

TEST(PollEndWork, WorkBeyondTheBoundStillRuns) {
    auto built = Runtime::build("pm", 4);
    ASSERT_TRUE(built.has_value());
    Runtime& rt = **built;
    for (const int count : {1, 32, 33, 500}) {
        SCOPED_TRACE("spawned in one poll: " + std::to_string(count));
        auto ran = std::make_shared<std::atomic<int>>(0);
        (void)rt.spawn(spawn_many(rt, ran, count));
        EXPECT_TRUE(wait_until([&] { return ran->load() == count; })) << ran->load();
    }
    rt.shutdown();
}

}  // namespace
