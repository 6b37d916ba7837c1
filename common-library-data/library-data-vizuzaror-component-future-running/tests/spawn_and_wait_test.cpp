#include <gtest/gtest.h>

#include <latch>
#include <string>

#include "task_test_support.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"
#include "vizuzaror_future_running/task_optimization.hpp"

namespace {

using namespace task_test;

// A job that never ends: counts its polls, and tells when it has been destroyed.
class EndlessJob {
  public:
    struct Seen {
        std::atomic<int> polls{0};
        std::atomic<bool> destroyed{false};
    };
    explicit EndlessJob(std::shared_ptr<Seen> seen) : seen_(std::move(seen)) {}
    EndlessJob(EndlessJob&& other) noexcept : seen_(std::move(other.seen_)) {}
    ~EndlessJob() {
        if (seen_) seen_->destroyed.store(true);
    }
    Poll<CrateResult<int>> poll(Context&) {
        seen_->polls.fetch_add(1);
        return kPending;
    }

  private:
    std::shared_ptr<Seen> seen_;
};

Task<CrateResult<std::string>> job_value(CrateResult<std::string> value) { co_return value; }

// Polls a future once with a waker that wakes nothing.
template <class F>
auto poll_once(F& future) {
    const Waker waker;
    Context cx(waker);
    return future.poll(cx);
}

TEST(SpawnAndWait, TheJobsResultComesBackUnchanged) {
    EXPECT_EQ(TaskOptimization::spawn_and_wait_blocking(job_value(std::string("text"))),
              CrateResult<std::string>("text"));
    const CrateError error = CrateError("first").str_back("second");
    EXPECT_EQ(TaskOptimization::spawn_and_wait_blocking(job_value(std::unexpected(error))),
              CrateResult<std::string>(std::unexpected(error)));
    // Awaited inside a task as well as blocked on.
    auto awaited = [](std::string text) -> Task<CrateResult<std::string>> {
        co_return co_await TaskOptimization::spawn_and_wait(job_value(text));
    };
    EXPECT_EQ(ConstRunTimeNative::block_on_future<std::string>(box_future(awaited("inner"))),
              CrateResult<std::string>("inner"));
}

TEST(SpawnAndWait, DroppingTheResultFutureCallsTheJobOffWithinOnePoll) {
    ASSERT_TRUE(centers_settled());
    const ConstTaskCenter::CenterSize before{};
    auto seen = std::make_shared<EndlessJob::Seen>();
    {
        auto result = TaskOptimization::spawn_and_wait(EndlessJob(seen));
        ASSERT_TRUE(wait_until([&] { return seen->polls.load() > 0; }));
        // The result future has never been polled: the caller stops waiting.
    }
    const int polls_at_drop = seen->polls.load();
    ASSERT_TRUE(wait_until([&] { return seen->destroyed.load(); }));
    EXPECT_LE(seen->polls.load(), polls_at_drop + 1);
    EXPECT_TRUE(wait_until([&] { return size_of(ConstTaskInfo::kPriorityBusiness) == before; }));
}

// Blocks the only worker of a runtime until released.
Task<CrateResult<void>> hold_worker(std::latch* release) {
    release->wait();
    co_return CrateResult<void>();
}

TEST(SpawnAndWait, AResultFutureDroppedBeforeTheTaskRunsLetsTheJobRunOnce) {
    auto built = Runtime::build("held", 1);
    ASSERT_TRUE(built.has_value());
    const ArcNative10RunTime cell{ArcNative10RunTime::Value(*built)};
    std::latch release(1);
    { auto held = (*built)->spawn(hold_worker(&release)); }
    auto seen = std::make_shared<EndlessJob::Seen>();
    { auto result = TaskOptimization::spawn_and_wait_in(cell, EndlessJob(seen)); }
    EXPECT_EQ(seen->polls.load(), 0);
    release.count_down();
    ASSERT_TRUE(wait_until([&] { return seen->destroyed.load(); }));
    EXPECT_EQ(seen->polls.load(), 1);
}

TEST(SpawnAndWait, ASpawnFailureShowsAtTheFirstPollAndTheJobNeverRuns) {
    const CrateError build_error = VIZ_ERR("Runtime build error: Os { .. }");
    const ArcNative10RunTime cell{ArcNative10RunTime::Value(std::unexpected(build_error))};
    auto seen = std::make_shared<EndlessJob::Seen>();
    auto result = TaskOptimization::spawn_and_wait_in(cell, EndlessJob(seen));
    EXPECT_TRUE(seen->destroyed.load());
    auto output = poll_once(result);
    ASSERT_TRUE(output.is_ready());
    ASSERT_FALSE(output.value().has_value());
    EXPECT_EQ(output.value().error(), build_error);
    EXPECT_EQ(seen->polls.load(), 0);
}

TEST(TicketedWork, TheRunnerWinsATieAndADropMessageAbandonsTheJob) {
    {
        auto [sender, receiver] = unbounded_channel<std::monostate>();
        ASSERT_TRUE(sender.send(std::monostate{}).has_value());
        auto [runner, response] =
            TaskOptimizedTicket::split_response_future(job_value(std::string("ready")));
        auto work = TaskOptimizedTicket::insert_ticket_future<std::string>(std::move(runner),
                                                                           std::move(receiver));
        auto polled = poll_once(work);
        ASSERT_TRUE(polled.is_ready());
        EXPECT_TRUE(polled.value().has_value());
        EXPECT_EQ(park_on_future(response), CrateResult<std::string>("ready"));
    }
    {
        auto [sender, receiver] = unbounded_channel<std::monostate>();
        auto seen = std::make_shared<EndlessJob::Seen>();
        auto [runner, response] = TaskOptimizedTicket::split_response_future(EndlessJob(seen));
        auto work =
            TaskOptimizedTicket::insert_ticket_future<int>(std::move(runner), std::move(receiver));
        EXPECT_TRUE(poll_once(work).is_pending());
        ASSERT_TRUE(sender.send(std::monostate{}).has_value());
        auto polled = poll_once(work);
        ASSERT_TRUE(polled.is_ready());
        EXPECT_TRUE(polled.value().has_value());
        EXPECT_EQ(seen->polls.load(), 2);
        EXPECT_TRUE(seen->destroyed.load());
        // The job went unsent: the response half gives its receive error.
        auto answer = park_on_future(response);
        ASSERT_FALSE(answer.has_value());
        EXPECT_TRUE(entry(answer.error(), 0)
                        .ends_with(", future response receive error: RecvError(\n    (),\n)"))
            << entry(answer.error(), 0);
    }
}

template <class T>
TicketedWork pending_work(DropReceiver drop) {
    auto [runner, response] = TaskOptimizedTicket::split_response_future(PendingJob<T>{});
    return TaskOptimizedTicket::insert_ticket_future<T>(std::move(runner), std::move(drop));
}

TEST(TicketedWork, ADropChannelThatEndsWithoutAMessageIsAnErrorNamingTheValueType) {
    const std::vector<std::pair<std::string, TicketedWork (*)(DropReceiver)>> cases = {
        {"()", &pending_work<void>},
        {"String", &pending_work<std::string>},
        {"u64", &pending_work<std::uint64_t>},
    };
    for (const auto& [type_name, make] : cases) {
        auto [sender, receiver] = unbounded_channel<std::monostate>();
        auto work = make(std::move(receiver));
        { auto gone = std::move(sender); }
        auto polled = poll_once(work);
        ASSERT_TRUE(polled.is_ready()) << type_name;
        ASSERT_FALSE(polled.value().has_value());
        const CrateError& error = polled.value().error();
        ASSERT_EQ(error.size(), 2u);
        EXPECT_TRUE(entry(error, 0).ends_with(", drop receive error: " + type_name))
            << entry(error, 0);
        EXPECT_TRUE(entry(error, 1).ends_with(", Option<()> value_unwrap_position is empty"))
            << entry(error, 1);
    }
}

}  // namespace
