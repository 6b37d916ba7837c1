/*
 * Drives the final wait through its phases by holding tasks open with oneshot channels and
 * releasing them one at a time. A FinalWait runs the blocking wait on its own thread while the
 * test polls the task centers' sizes to learn how far the drain has come. Sizes are written as
 * registered, then joining: a task moves from the first to the second when a drain takes it. These
 * centers are shared by the process, so tests that count tasks start from centers_settled. The
 * last two tests use cells of their own in place of the shared runtime.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "task_test_support.hpp"
#include "vizuzaror_future_running/base_run_time_native_10.hpp"
#include "vizuzaror_future_running/const_run_time_10.hpp"

namespace {

using namespace task_test;

constexpr std::uint64_t kBusiness = ConstTaskInfo::kPriorityBusiness;
constexpr std::uint64_t kBasic = ConstTaskInfo::kPriorityBasic;
constexpr std::uint64_t kWaiter = ConstTaskInfo::kPriorityWaiter;

// A final wait on its own thread.
struct FinalWait {
    // The flag and the result are declared before the thread because members are initialized in
    // that order, and the thread starts writing to them as soon as it is constructed.
    std::atomic<bool> returned{false};
    CrateResult<void> result;
    std::thread thread{[this] {
        result = BaseRunTimeNative10::only_wait_on_future_10();
        returned.store(true);
    }};
    // Covers a test that leaves early through an ASSERT: destroying a std::thread that is still
    // joinable would terminate the process.
    ~FinalWait() {
        if (thread.joinable()) thread.join();
    }
    // The result may be read after this, since joining the thread orders its write before the
    // read. The destructor then finds nothing left to join.
    bool join() {
        thread.join();
        return returned.load();
    }
};

// Spawns a business task that ends with what the returned sender sends.
OneshotSender<CrateResult<void>> spawn_waiting(std::uint64_t priority = kBusiness) {
    auto [go, wait] = oneshot_channel<CrateResult<void>>();
    // EXPECT is used because ASSERT returns without a value and does not compile in a function
    // that returns one.
    EXPECT_TRUE(BaseRunTimeNative10::spawn_10_priority(base_runtime(),
                                                       ConstTaskInfo::from_task_priority(priority),
                                                       box_future(wait_for_go(std::move(wait))))
                    .has_value());
    // A structured binding is not moved implicitly by return, so the move is spelled out.
    return std::move(go);
}

TEST(FinalWait, ReturnsAtOnceWhenNoTaskIsRegistered) {
    ASSERT_TRUE(centers_settled());
    EXPECT_TRUE(BaseRunTimeNative10::only_wait_on_future_10().has_value());
    EXPECT_TRUE(ConstRunTime10::only_wait_on_10().has_value());
}

TEST(FinalWait, WaitsForABusinessTaskThatEndsWithAnError) {
    ASSERT_TRUE(centers_settled());
    auto go = spawn_waiting();
    FinalWait wait;
    // Once the task counts as joining, the drain holds it and the wait is truly under way. Looking
    // at the flag earlier could find it false merely because the thread had not started.
    ASSERT_TRUE(wait_until([] { return size_of(kBusiness).m_joining == 1; }));
    EXPECT_FALSE(wait.returned.load());
    ASSERT_TRUE(go.send(std::unexpected(CrateError("the task failed"))).has_value());
    ASSERT_TRUE(wait.join());
    // The task's error ends that task but is not handed on as the result of the wait.
    EXPECT_TRUE(wait.result.has_value()) << wait.result.error().compact();
    EXPECT_EQ(size_of(kBusiness), (ConstTaskCenter::CenterSize{0, 0}));
}

// Spawns a second business task before it ends, then ends when the first go comes.
Task<CrateResult<void>> spawn_then_wait(OneshotReceiver<CrateResult<void>> first,
                                        OneshotReceiver<CrateResult<void>> second) {
    auto output = co_await first;
    // The second task is registered while this one is still running, so the drain, which is
    // joining this one, has not yet finished with the business tasks.
    auto spawned = ConstRunTime10::base_spawn_result_10(wait_for_go(std::move(second)));
    if (!spawned) co_return spawned;
    co_return output ? std::move(*output) : std::unexpected(CrateError("first go gone"));
}

TEST(FinalWait, ABusinessTaskRegisteredWhileTheDrainRunsIsWaitedFor) {
    ASSERT_TRUE(centers_settled());
    auto [first_go, first] = oneshot_channel<CrateResult<void>>();
    auto [second_go, second] = oneshot_channel<CrateResult<void>>();
    ASSERT_TRUE(
        ConstRunTime10::base_spawn_result_10(spawn_then_wait(std::move(first), std::move(second)))
            .has_value());
    FinalWait wait;
    ASSERT_TRUE(wait_until([] { return size_of(kBusiness).m_joining == 1; }));
    ASSERT_TRUE(first_go.send({}).has_value());
    // The second task is taken by the drain once the first has been joined.
    ASSERT_TRUE(wait_until([] { return size_of(kBusiness) == ConstTaskCenter::CenterSize{0, 1}; }));
    EXPECT_FALSE(wait.returned.load());
    ASSERT_TRUE(second_go.send({}).has_value());
    ASSERT_TRUE(wait.join());
    EXPECT_TRUE(wait.result.has_value());
}

TEST(FinalWait, ABusinessTaskRegisteredDuringTheBasicPhaseIsNotWaitedFor) {
    ASSERT_TRUE(centers_settled());
    auto basic_go = spawn_waiting(kBasic);
    FinalWait wait;
    // A basic task being joined shows that the drain is past the business tasks, so the one
    // spawned next comes too late for it.
    ASSERT_TRUE(wait_until([] { return size_of(kBasic).m_joining == 1; }));
    auto late_go = spawn_waiting(kBusiness);
    ASSERT_TRUE(basic_go.send({}).has_value());
    ASSERT_TRUE(wait.join());
    EXPECT_TRUE(wait.result.has_value());
    // Still registered and not joining: the wait returned without having taken the late task.
    EXPECT_EQ(size_of(kBusiness), (ConstTaskCenter::CenterSize{1, 0}));
    // Released and waited for, so that it does not remain in the shared center for the tests that
    // follow.
    ASSERT_TRUE(late_go.send({}).has_value());
    EXPECT_TRUE(wait_until([] { return size_of(kBusiness) == ConstTaskCenter::CenterSize{0, 0}; }));
}

TEST(FinalWait, TwoWaitsHaveTheirOwnWaiterIdentitiesAndBothReturn) {
    // Each drain takes one of the two tasks, so both waiters stay registered meanwhile.
    ASSERT_TRUE(centers_settled());
    auto first_go = spawn_waiting();
    auto second_go = spawn_waiting();
    FinalWait first;
    FinalWait second;
    // Two joining tasks mean that each wait has taken one, so neither can return before its own go
    // is sent.
    ASSERT_TRUE(wait_until([] { return size_of(kBusiness) == ConstTaskCenter::CenterSize{0, 2}; }));
    EXPECT_EQ(size_of(kWaiter).m_registered, 2u);
    ASSERT_TRUE(first_go.send({}).has_value());
    ASSERT_TRUE(second_go.send({}).has_value());
    EXPECT_TRUE(first.join());
    EXPECT_TRUE(second.join());
    EXPECT_TRUE(first.result.has_value());
    EXPECT_TRUE(second.result.has_value());
    EXPECT_TRUE(wait_until([&] { return size_of(kWaiter).m_registered == 0; }));
}

TEST(FinalWait, TakingTheRuntimeShutsItDownAndLeavesTheTakenError) {
    auto built = Runtime::build("take", 2);
    ASSERT_TRUE(built.has_value());
    // The cell gets a copy of the handle, and built keeps the runtime alive so that its state can
    // still be asked after the cell has given it up.
    const ArcNative10RunTime cell{ArcNative10RunTime::Value(*built)};
    ASSERT_TRUE(ConstRunTimeNative::take_wait_on_future_in(cell).has_value());
    EXPECT_TRUE((*built)->is_shut_down());
    CrateError taken;
    {
        // The guard lives in its own block, so the cell is unlocked before the calls below use it
        // again.
        auto guard = cell.read();
        ASSERT_TRUE(guard.has_value());
        ASSERT_FALSE((*guard)->has_value());
        taken = (*guard)->error();
    }
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_TRUE(entry(taken, 0).find(", run time already taken: ") != std::string::npos)
        << entry(taken, 0);
    auto polls = std::make_shared<std::atomic<int>>(0);
    const auto again = ConstRunTimeNative::take_wait_on_future_in(cell);
    const auto wait = BaseRunTimeNative10::only_wait_on_future_10_in(cell);
    const auto spawn = ConstRunTimeNative::spawn_future_result_in(
        cell, BoxFuture<CrateResult<void>>(std::make_unique<CountedBody>(polls)));
    for (const auto* result : {&again, &wait, &spawn}) {
        ASSERT_FALSE(result->has_value());
        // The cell now holds the taken error in place of a runtime, and taking, waiting and
        // spawning each return that same error unchanged.
        EXPECT_EQ(result->error(), taken);
    }
    // The body handed to the failed spawn was dropped without being polled once.
    EXPECT_EQ(polls->load(), 0);
}

TEST(FinalWait, ACellThatHoldsTheBuildErrorGivesItAtOnce) {
    const CrateError build_error = VIZ_ERR("Runtime build error: Os { .. }");
    const ArcNative10RunTime cell{ArcNative10RunTime::Value(std::unexpected(build_error))};
    ASSERT_TRUE(centers_settled());
    auto polls = std::make_shared<std::atomic<int>>(0);
    const auto wait = BaseRunTimeNative10::only_wait_on_future_10_in(cell);
    const auto take = ConstRunTimeNative::take_wait_on_future_in(cell);
    testing::internal::CaptureStdout();
    const auto spawn = ConstRunTime10::base_spawn_result_10_in(
        cell, BoxFuture<CrateResult<void>>(std::make_unique<CountedBody>(polls)));
    const std::string printed = testing::internal::GetCapturedStdout();
    // The spawn bridge's line, whatever the log level, and the record of the spawn below it.
    EXPECT_NE(printed.find("\nspawn_future_result error: " + build_error.detailed() + "\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("\nref_base_run_time_native_10 error: " + build_error.detailed()),
              std::string::npos)
        << printed;
    for (const auto* result : {&wait, &take, &spawn}) {
        ASSERT_FALSE(result->has_value());
        EXPECT_EQ(result->error(), build_error);
    }
    EXPECT_EQ(polls->load(), 0);
    // The wait that failed on the cell's error has left no waiter behind; the settled centers
    // asserted above make zero the right baseline.
    EXPECT_EQ(size_of(kWaiter).m_registered, 0u);
}

}  // namespace
