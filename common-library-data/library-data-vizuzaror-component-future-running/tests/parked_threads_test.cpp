// Workers that block leave their place to an idle worker, or else to retired threads kept parked,
// so blocking again starts no thread; parked threads end after their keep-alive or at shutdown.
// Threads are counted by their system names in /proc/self/task.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "runtime_test_support.hpp"
#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/join.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/async/unbounded_channel.hpp"
#include "vizuzaror_future_running/asio_operation.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"

namespace {

using namespace runtime_test;
using namespace std::chrono_literals;

// The system names of the runtime's threads now alive.
std::vector<std::string> runtime_threads(const std::string& tag) {
    const std::string prefix = ("run-" + tag + "-time-").substr(0, 15);
    std::vector<std::string> mine;
    for (std::string& name : thread_names())
        if (name.starts_with(prefix)) mine.push_back(std::move(name));
    return mine;
}

// Shuts the runtime down when its test ends and waits until its threads are gone, so that a
// repeated run finds no thread of this one under the same names.
struct EndsWithTheTest {
    Runtime& rt;
    ~EndsWithTheTest() {
        rt.shutdown();
        (void)wait_until([this] { return runtime_threads(rt.tag()).empty(); });
    }
};

// Tells the releaser once it is blocked (the future runs only after its worker stepped out), then
// waits for the gate.
Task<CrateResult<int>> signal_then_read(AsyncRwLock<int>& gate, UnboundedSender<int> blocked) {
    (void)blocked.send(1);
    auto guard = co_await gate.read();
    co_return *guard;
}

Task<CrateResult<int>> block_stepped_out_worker(AsyncRwLock<int>& gate,
                                                UnboundedSender<int> blocked) {
    co_return ConstRunTimeNative::block_on_future(
        box_future(signal_then_read(gate, std::move(blocked))));
}

Task<CrateResult<int>> release_parked_after(int count, UnboundedReceiver<int> blocked,
                                            std::unique_ptr<AsyncWriteGuard<int>> holder) {
    for (int i = 0; i < count; ++i) (void)co_await blocked.recv();
    holder.reset();
    co_return 0;
}

// Blocks `count` workers of the runtime at once, then lets them all go; true when every one of
// them read the gate.
bool block_at_once(Runtime& rt, int count) {
    AsyncRwLock<int> gate(0);
    auto holder = std::make_unique<AsyncWriteGuard<int>>(*gate.try_write());
    **holder = 7;
    auto [tx, rx] = unbounded_channel<int>();
    std::vector<JoinHandle<CrateResult<int>>> tasks;
    for (int i = 0; i < count; ++i) tasks.push_back(rt.spawn(block_stepped_out_worker(gate, tx)));
    auto releaser = rt.spawn(release_parked_after(count, std::move(rx), std::move(holder)));
    const auto all = ConstRunTimeNative::block_on_future(box_future(
        [](std::vector<JoinHandle<CrateResult<int>>> blocked) -> Task<CrateResult<bool>> {
            bool read = true;
            for (CrateResult<int>& r : co_await join_all(std::move(blocked)))
                read = read && r && *r == 7;
            co_return read;
        }(std::move(tasks))));
    const auto released = ConstRunTimeNative::block_on_future(box_future(std::move(releaser)));
    return all && *all && released.has_value();
}

TEST(ParkedThreads, WorkersBlockedAtOnceKeepThePoolServingWithBoundedThreads) {
    // A keep-alive far beyond the test, so that no parked thread ends during it.
    auto built = Runtime::build("ru", 3, 1h);
    ASSERT_TRUE(built.has_value());
    Runtime& rt = **built;
    const EndsWithTheTest ends{rt};
    std::size_t most_blocked = 0;
    for (const int blocked : {1, 1, 1, 4, 4, 2, 4, 1, 5, 5}) {
        SCOPED_TRACE("blocked at once: " + std::to_string(blocked));
        // More workers blocked than the pool has: the releaser still gets a thread.
        ASSERT_TRUE(block_at_once(rt, blocked));
        most_blocked = std::max(most_blocked, static_cast<std::size_t>(blocked));
        // At most one thread per worker blocked at once beyond the workers, kept parked for
        // the next rounds.
        const std::vector<std::string> names = runtime_threads("ru");
        EXPECT_LE(names.size(), rt.started_workers() + most_blocked);
        // Names count up in start order without gaps: none is reused or skipped.
        std::set<std::string> want;
        for (std::size_t n = 0; n < names.size(); ++n)
            want.insert("run-ru-time-" + std::to_string(n));
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), want);
    }
}

// Blocks its worker on a future that is ready at once.
Task<CrateResult<int>> block_briefly() {
    co_return ConstRunTimeNative::block_on_future(
        box_future([]() -> Task<CrateResult<int>> { co_return 1; }()));
}

TEST(ParkedThreads, AWorkerThatBlocksBesideAnIdleOneStartsAndWakesNoThread) {
    auto built = Runtime::build("bi", 3, 1h);
    ASSERT_TRUE(built.has_value());
    Runtime& rt = **built;
    const EndsWithTheTest ends{rt};
    // The first task starts the second worker, which is idle while the first one blocks (a third
    // starts only if a task comes while both are busy).
    for (int round = 0; round < 100; ++round) {
        const auto r = ConstRunTimeNative::block_on_future(box_future(rt.spawn(block_briefly())));
        ASSERT_EQ(r, 1);
    }
    // Every thread is one of the workers: none took a blocked worker's place or parked after.
    EXPECT_EQ(rt.parked_threads(), 0u);
    EXPECT_EQ(runtime_threads("bi").size(), rt.started_workers());
}

TEST(ParkedThreads, AParkedThreadEndsAfterItsKeepAliveOrAtShutdown) {
    struct Case {
        const char* tag;
        std::chrono::milliseconds keep_alive;
        bool shut_down;
        std::size_t left;  // the runtime's threads once no thread is parked
    };
    const std::vector<Case> cases = {
        {"ka", 1ms, false, 1},
        {"sd", 1h, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        auto built = Runtime::build(c.tag, 1, c.keep_alive);
        ASSERT_TRUE(built.has_value());
        Runtime& rt = **built;
        const EndsWithTheTest ends{rt};
        const std::string name = std::string("run-") + c.tag + "-time-";
        const auto blocked =
            ConstRunTimeNative::block_on_future(box_future(rt.spawn(names_while_blocked())));
        ASSERT_TRUE(blocked.has_value());
        EXPECT_EQ(std::count(blocked->begin(), blocked->end(), name + "1"), 1);
        if (c.shut_down) {
            ASSERT_TRUE(wait_until([&] { return rt.parked_threads() == 1; }));
            rt.shutdown();
        }
        EXPECT_TRUE(wait_until([&] {
            return rt.parked_threads() == 0 && runtime_threads(c.tag).size() == c.left;
        })) << runtime_threads(c.tag).size();
        if (c.shut_down) continue;
        // Blocking again starts a thread, named next in start order: the ended one's name is not
        // reused.
        const auto again =
            ConstRunTimeNative::block_on_future(box_future(rt.spawn(names_while_blocked())));
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(std::count_if(again->begin(), again->end(),
                                [&](const std::string& n) { return n.starts_with(name); }),
                  2);
        EXPECT_EQ(std::count(again->begin(), again->end(), name + "2"), 1);
    }
}

// Counts a beat after each short timer until told to stop.
Task<CrateResult<int>> beat_on_timers(Runtime& rt, std::atomic<int>& beats,
                                      std::atomic<bool>& stop) {
    while (!stop.load()) {
        if (const auto error = co_await wait_timer(rt, 20us)) co_return 0;
        beats.fetch_add(1);
    }
    co_return 1;
}

// Blocks its worker on a short timer, which the thread in its place serves, then says it is done.
Task<CrateResult<int>> block_on_a_timer(Runtime& rt, std::atomic<int>& done) {
    const auto fired =
        ConstRunTimeNative::block_on_future(box_future([](Runtime& on) -> Task<CrateResult<int>> {
            co_return co_await wait_timer(on, 30us) ? 0 : 1;
        }(rt)));
    done.fetch_add(1);
    co_return fired;
}

TEST(ParkedThreads, AWorkerThatRetiresBesideOneStandingByLeavesTheTimersServed) {
    // One worker: each blocking starts or takes a thread in its place, and the worker that comes
    // back retires just as that thread, done with a handler, may stand by.
    auto built = Runtime::build("rt", 1, 1h);
    ASSERT_TRUE(built.has_value());
    Runtime& rt = **built;
    const EndsWithTheTest ends{rt};
    std::atomic<int> beats{0};
    std::atomic<bool> stop{false};
    std::vector<JoinHandle<CrateResult<int>>> beating;
    for (int i = 0; i < 4; ++i) beating.push_back(rt.spawn(beat_on_timers(rt, beats, stop)));
    std::atomic<int> done{0};
    for (int round = 1; round <= 5000; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        auto blocker = rt.spawn(block_on_a_timer(rt, done));
        ASSERT_TRUE(wait_until([&] { return done.load() == round; }, 10s))
            << "the blocker never ran or its timer never fired";
        // The blocker's task is posted, and then nothing more: only a thread left in the io_context
        // runs it and serves the timers.
        const int seen = beats.load();
        ASSERT_TRUE(wait_until([&] { return beats.load() >= seen + 2; }, 5s))
            << "no thread serves the io_context: " << rt.standby_workers() << " on standby, "
            << rt.parked_threads() << " parked";
        ASSERT_EQ(ConstRunTimeNative::block_on_future(box_future(std::move(blocker))), 1);
    }
    stop.store(true);
    for (auto& beater : beating)
        EXPECT_EQ(ConstRunTimeNative::block_on_future(box_future(std::move(beater))), 1);
}

}  // namespace
