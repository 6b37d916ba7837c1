#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime_test_support.hpp"
#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/join.hpp"
#include "vizuzaror_base/async/oneshot.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/async/unbounded_channel.hpp"
#include "vizuzaror_base/logging/base_log_info.hpp"
#include "vizuzaror_future_running/asio_operation.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"

namespace {

using namespace runtime_test;
using namespace std::chrono_literals;

// What a future driven by block_on saw after awaiting the runtime's timer.
struct Seen {
    Runtime* current = nullptr;
    std::string thread;
};

Task<CrateResult<Seen>> timer_then_look() {
    const auto error = co_await wait_timer(base_runtime(), 1ms);
    if (error) co_return std::unexpected(CrateError(error.message()));
    co_return Seen{Runtime::current(), std::string(current_thread_name())};
}

CrateResult<Seen> block_here() {
    return ConstRunTimeNative::block_on_future(box_future(timer_then_look()));
}

// A future whose body blocks on another one, then checks that it is inside the runtime again.
Task<CrateResult<Seen>> block_inside() {
    CrateResult<Seen> inner = block_here();
    if (Runtime::current() != &base_runtime())
        co_return std::unexpected(CrateError("not inside after"));
    co_return inner;
}

Task<CrateResult<Seen>> on_worker(std::function<CrateResult<Seen>()> body) {
    CrateResult<Seen> seen = body();
    if (Runtime::current() != &base_runtime())
        co_return std::unexpected(CrateError("worker role lost"));
    co_return seen;
}

CrateResult<Seen> from_worker(std::function<CrateResult<Seen>()> body) {
    return ConstRunTimeNative::block_on_future(
        box_future(base_runtime().spawn(on_worker(std::move(body)))));
}

TEST(BlockOnFuture, RunsTheFutureOnTheCallingThreadInsideTheRuntime) {
    struct Case {
        const char* name;
        std::function<CrateResult<Seen>()> run;
        bool on_worker;
    };
    const std::vector<Case> cases = {
        {"main thread", block_here, false},
        {"foreign thread",
         [] {
             CrateResult<Seen> seen;
             std::thread([&] { seen = block_here(); }).join();
             return seen;
         },
         false},
        {"worker", [] { return from_worker(block_here); }, true},
        {"nested on the main thread",
         [] { return ConstRunTimeNative::block_on_future(box_future(block_inside())); }, false},
        {"nested on a worker",
         [] {
             return from_worker(
                 [] { return ConstRunTimeNative::block_on_future(box_future(block_inside())); });
         },
         true},
    };
    const std::string worker_prefix = "run-" + base_runtime().tag() + "-time-";
    for (const Case& c : cases) {
        const CrateResult<Seen> seen = c.run();
        ASSERT_TRUE(seen.has_value()) << c.name << ": " << seen.error().compact();
        EXPECT_EQ(seen->current, &base_runtime()) << c.name;
        EXPECT_EQ(seen->thread.rfind(worker_prefix, 0) == 0, c.on_worker)
            << c.name << ": " << seen->thread;
        EXPECT_EQ(Runtime::current(), nullptr) << c.name;
    }
}

Task<CrateResult<int>> read_gate(AsyncRwLock<int>& gate) {
    auto guard = co_await gate.read();
    co_return *guard;
}

// Tells the releaser it is about to block its worker, then blocks it until the gate opens.
Task<CrateResult<int>> block_worker(AsyncRwLock<int>& gate, UnboundedSender<int> blocking) {
    (void)blocking.send(1);
    co_return ConstRunTimeNative::block_on_future(box_future(read_gate(gate)));
}

Task<CrateResult<int>> release_after(int blocked, UnboundedReceiver<int> blocking,
                                     std::unique_ptr<AsyncWriteGuard<int>> holder) {
    for (int i = 0; i < blocked; ++i) (void)co_await blocking.recv();
    holder.reset();
    co_return 0;
}

TEST(BlockOnFuture, WorkersBlockedInPlaceDoNotStarveThePool) {
    constexpr int kBlocked = static_cast<int>(Runtime::kWorkerCount) + 1;
    AsyncRwLock<int> gate(0);
    auto holder = std::make_unique<AsyncWriteGuard<int>>(*gate.try_write());
    **holder = 7;
    auto [tx, rx] = unbounded_channel<int>();
    std::vector<JoinHandle<CrateResult<int>>> tasks;
    for (int i = 0; i < kBlocked; ++i)
        tasks.push_back(base_runtime().spawn(block_worker(gate, tx)));
    tasks.push_back(
        base_runtime().spawn(release_after(kBlocked, std::move(rx), std::move(holder))));
    const auto results = ConstRunTimeNative::block_on_future(box_future(
        [](std::vector<JoinHandle<CrateResult<int>>> all) -> Task<CrateResult<std::vector<int>>> {
            std::vector<CrateResult<int>> outputs = co_await join_all(std::move(all));
            std::vector<int> values;
            for (CrateResult<int>& r : outputs) values.push_back(r ? *r : -1);
            co_return std::move(values);
        }(std::move(tasks))));
    ASSERT_TRUE(results.has_value());
    std::vector<int> expected(kBlocked, 7);
    expected.push_back(0);
    EXPECT_EQ(*results, expected);
}

Task<CrateResult<int>> swap_values(OneshotSender<int> to_other, OneshotReceiver<int> from_other,
                                   int mine) {
    (void)to_other.send(mine);
    auto theirs = co_await from_other;
    co_return theirs ? *theirs : -1;
}

TEST(BlockOnFuture, TwoBlockedThreadsWaitForEachOther) {
    auto [a_tx, a_rx] = oneshot_channel<int>();
    auto [b_tx, b_rx] = oneshot_channel<int>();
    CrateResult<int> got_b;
    std::thread other([&, tx = std::move(a_tx), rx = std::move(b_rx)]() mutable {
        got_b = ConstRunTimeNative::block_on_future(
            box_future(swap_values(std::move(tx), std::move(rx), 2)));
    });
    const CrateResult<int> got_a = ConstRunTimeNative::block_on_future(
        box_future(swap_values(std::move(b_tx), std::move(a_rx), 1)));
    other.join();
    EXPECT_EQ(got_a, 2);
    EXPECT_EQ(got_b, 1);
}

// Blocks on a task spawned on the runtime that blocks in turn.
Task<CrateResult<std::vector<std::string>>> names_while_blocked_on(Runtime& rt) {
    co_return ConstRunTimeNative::block_on_future(box_future(rt.spawn(names_while_blocked())));
}

std::size_t count_named(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
}

// Keeps its worker until `count` tasks of its kind run at once (or the deadline passes).
Task<CrateResult<int>> run_beside(std::atomic<int>& running, int count) {
    running.fetch_add(1);
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (running.load() < count && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    co_return running.load();
}

// Spawns `count` tasks that each wait for all of them to run at once; what each saw.
std::vector<int> run_all_at_once(Runtime& rt, int count) {
    std::atomic<int> running{0};
    std::vector<JoinHandle<CrateResult<int>>> tasks;
    for (int i = 0; i < count; ++i) tasks.push_back(rt.spawn(run_beside(running, count)));
    std::vector<int> seen;
    for (auto& task : tasks) {
        const auto result = ConstRunTimeNative::block_on_future(box_future(std::move(task)));
        seen.push_back(result ? *result : -1);
    }
    return seen;
}

TEST(Runtime, ThreadsAreNamedInStartOrderAndAReplacementContinuesTheCount) {
    auto built = Runtime::build("nm", 3);
    ASSERT_TRUE(built.has_value());
    Runtime& rt = **built;
    // The first worker starts with the runtime; the next when it takes a task.
    auto names = thread_names();
    EXPECT_EQ(count_named(names, "run-nm-time-0"), 1u);
    EXPECT_EQ(count_named(names, "run-nm-time-1"), 0u);

    // A worker that blocks while the other is idle: the idle one serves. (A block that outlasts
    // two watch periods, as under a sanitizer on a loaded machine, brings the watch in and a
    // thread starts in its place; no name is given twice.)
    const auto while_blocked =
        ConstRunTimeNative::block_on_future(box_future(rt.spawn(names_while_blocked())));
    ASSERT_TRUE(while_blocked.has_value());
    EXPECT_EQ(count_named(*while_blocked, "run-nm-time-1"), 1u);
    EXPECT_LE(count_named(*while_blocked, "run-nm-time-2"), 1u);

    // The idle worker takes a task while the other blocks, which leaves none idle: a replacement
    // takes the blocked worker's place, named next in start order. (On a slow machine a block
    // that outlasts two watch periods brings the watch in as well, and a new one starts after it,
    // so a fourth thread may follow; no name is given twice.)
    const auto both_blocked =
        ConstRunTimeNative::block_on_future(box_future(rt.spawn(names_while_blocked_on(rt))));
    ASSERT_TRUE(both_blocked.has_value());
    EXPECT_EQ(count_named(*both_blocked, "run-nm-time-2"), 1u);
    for (const char* name : {"run-nm-time-0", "run-nm-time-1", "run-nm-time-3"})
        EXPECT_LE(count_named(*both_blocked, name), 1u) << name;

    const auto worker = ConstRunTimeNative::block_on_future(
        box_future(rt.spawn([]() -> Task<CrateResult<std::string>> {
            co_return std::string(current_thread_name());
        }())));
    ASSERT_TRUE(worker.has_value());
    EXPECT_EQ(worker->rfind("run-nm-time-", 0), 0u) << *worker;
}

// The system keeps 15 bytes of a thread's name; a log record's process text shows a worker's
// whole name.
TEST(Runtime, LogRecordsShowAWorkersFullName) {
    auto built = Runtime::build("a-nineteen-char-tag", 1);
    ASSERT_TRUE(built.has_value());
    const std::string name = "run-a-nineteen-char-tag-time-0";
    ASSERT_EQ(name.size(), 30u);
    const auto proc = ConstRunTimeNative::block_on_future(
        box_future((*built)->spawn([]() -> Task<CrateResult<std::string>> {
            co_return vizuzaror_base::BaseLogInfo::proc_string();
        }())));
    ASSERT_TRUE(proc.has_value());
    EXPECT_NE(proc->find("-" + name + "-"), std::string::npos) << *proc;
}

TEST(Runtime, WorkersStartOnDemandUpToTheirCount) {
    auto built = Runtime::build("od", 3);
    ASSERT_TRUE(built.has_value());
    Runtime& rt = **built;
    EXPECT_EQ(rt.started_workers(), 1u);
    // Three tasks that can only end together need all three workers.
    EXPECT_EQ(run_all_at_once(rt, 3), std::vector<int>(3, 3));
    EXPECT_EQ(rt.started_workers(), 3u);
    // Idle again, all but one stand by outside the io_context; the next tasks bring them back.
    EXPECT_TRUE(wait_until([&] { return rt.standby_workers() == 2; }));
    EXPECT_EQ(run_all_at_once(rt, 3), std::vector<int>(3, 3));
    EXPECT_EQ(rt.started_workers(), 3u);
    const auto names = thread_names();
    for (const char* name : {"run-od-time-0", "run-od-time-1", "run-od-time-2"})
        EXPECT_EQ(count_named(names, name), 1u) << name;
    EXPECT_EQ(count_named(names, "run-od-time-3"), 0u);
}

// Sets the flag once a timer of the runtime has run out; `armed` is set just before it waits.
Task<CrateResult<int>> set_after_timer(Runtime& rt, std::atomic<bool>& armed,
                                       std::atomic<bool>& fired) {
    armed.store(true);
    const auto error = co_await wait_timer(rt, 100ms);
    fired.store(true);
    co_return error ? -1 : 1;
}

// Keeps its thread, without stepping out, until the flag is set or the deadline passes.
Task<CrateResult<int>> hold_until(std::atomic<bool>& fired) {
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (!fired.load() && std::chrono::steady_clock::now() < end) std::this_thread::yield();
    co_return fired.load() ? 1 : 0;
}

Task<CrateResult<int>> timer_task(Runtime& rt) {
    const auto error = co_await wait_timer(rt, 20ms);
    co_return error ? -1 : 1;
}

// Steps out and blocks on a timer of its own runtime, which only a thread in the io_context can
// complete.
Task<CrateResult<int>> block_on_timer(Runtime& rt) {
    co_return ConstRunTimeNative::block_on_future(box_future(timer_task(rt)));
}

TEST(Runtime, TimersAreServedWhileTheOnlyWorkingThreadIsHeld) {
    struct Case {
        const char* name;
        std::function<CrateResult<int>(Runtime&)> run;
    };
    const Case cases[] = {
        // The timer is armed while the runtime is idle; then a task keeps the one working thread.
        {"a task that keeps its worker",
         [](Runtime& rt) -> CrateResult<int> {
             std::atomic<bool> armed{false}, fired{false};
             auto timer = rt.spawn(set_after_timer(rt, armed, fired));
             if (!wait_until([&] { return armed.load(); }))
                 return std::unexpected(CrateError("never armed"));
             std::this_thread::sleep_for(20ms);
             auto held =
                 ConstRunTimeNative::block_on_future(box_future(rt.spawn(hold_until(fired))));
             (void)ConstRunTimeNative::block_on_future(box_future(std::move(timer)));
             return held;
         }},
        {"a task blocked on a timer of its runtime",
         [](Runtime& rt) {
             return ConstRunTimeNative::block_on_future(box_future(rt.spawn(block_on_timer(rt))));
         }},
    };
    for (const Case& c : cases) {
        auto built = Runtime::build("wt", 2);
        ASSERT_TRUE(built.has_value());
        const auto result = c.run(**built);
        ASSERT_TRUE(result.has_value()) << c.name << ": " << result.error().compact();
        EXPECT_EQ(*result, 1) << c.name;
        (*built)->shutdown();
    }
}

Task<CrateResult<int>> short_task() { co_return 1; }

// Short tasks 20 ms apart: between them the worker in the io_context is idle and serves it, so
// the watch rests instead of looking every period (about 400 wakes in the 400 ms).
TEST(Runtime, TheWatchRestsWhileAWorkerIsIdleInTheIoContext) {
    auto built = Runtime::build("wr", 2);
    ASSERT_TRUE(built.has_value());
    Runtime& rt = **built;
    ASSERT_EQ(ConstRunTimeNative::block_on_future(box_future(rt.spawn(short_task()))), 1);
    ASSERT_TRUE(wait_until([&] { return rt.standby_workers() == 1; }));
    const long long before = voluntary_switches("run-wr-time-");
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(ConstRunTimeNative::block_on_future(box_future(rt.spawn(short_task()))), 1);
        std::this_thread::sleep_for(20ms);
    }
    const long long wakes = voluntary_switches("run-wr-time-") - before;
    // Per task: the worker's wake, and the watch's wake and its two looks.
    EXPECT_LT(wakes, 150) << wakes;
    rt.shutdown();
}

TEST(Runtime, TheBaseRuntimeIsBuiltOnceWithTwelveWorkers) {
    Runtime* seen[2] = {};
    std::thread other([&] { seen[1] = &base_runtime(); });
    seen[0] = &base_runtime();
    other.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0]->worker_count(), 12u);
    EXPECT_EQ(run_all_at_once(*seen[0], 12), std::vector<int>(12, 12));
    EXPECT_EQ(seen[0]->started_workers(), 12u);
    // Twelve working threads; replacement threads of earlier tests of this process may still be
    // retiring, or parked beside them.
    const std::string system_name = ("run-" + seen[0]->tag() + "-time-").substr(0, 15);
    EXPECT_TRUE(wait_until([&] {
        const auto names = thread_names();
        const auto alive = std::count_if(names.begin(), names.end(), [&](const std::string& n) {
            return n.rfind(system_name, 0) == 0;
        });
        return static_cast<std::size_t>(alive) == 12 + seen[0]->parked_threads();
    }));
}

}  // namespace
