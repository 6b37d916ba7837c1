#include "vudo_base/error_printer_limit.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "vizuzaror_base/async/park_on_future.hpp"
#include "vizuzaror_future_running/const_run_time_10.hpp"
#include "vizuzaror_future_running/const_task_center.hpp"

namespace {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;
using vudo_base::AtomicMessagePrint;
using vudo_base::ErrorPrinterLimit;
using vudo_base::ErrorPrinterRuntime;
using vudo_base::PrintClosure;

constexpr std::int64_t kSecond = 1000 * 1000;

// Stamps that name a second the test sets and a serial number, and a runtime that queues the
// print tasks, and the tasks that follow a pause, until the test runs them (a pause ends when the
// test runs what follows it).
class FakeRuntime {
    using PrintTask = ErrorPrinterRuntime::PrintTask;
    using Queue = std::deque<PrintTask>;

  public:
    ErrorPrinterRuntime runtime() {
        return ErrorPrinterRuntime{
            [this] { return fmt::format("T{:03}s-{:02}", now_.load() / kSecond, serial_++); },
            [this](PrintTask task) { return queue(tasks_, refuse_spawn_, std::move(task)); },
            [this](PrintTask task) { return queue(pauses_, refuse_pause_, std::move(task)); }};
    }
    void at_second(std::int64_t second) { now_ = second * kSecond; }
    std::size_t queued() { return size(tasks_); }
    std::size_t pausing() { return size(pauses_); }
    // Runs the queued print tasks in order; what they ended with.
    std::vector<CrateResult<void>> run_tasks() { return run(tasks_); }
    // Ends the pauses in progress.
    std::vector<CrateResult<void>> end_pauses() { return run(pauses_); }
    bool refuse_spawn_ = false;
    bool refuse_pause_ = false;

  private:
    CrateResult<void> queue(Queue& queue, bool refuse, PrintTask task) {
        if (refuse) return std::unexpected(CrateError::from_str("runtime gone"));
        std::lock_guard lock(mutex_);
        queue.push_back(std::move(task));
        return {};
    }
    std::size_t size(Queue& queue) {
        std::lock_guard lock(mutex_);
        return queue.size();
    }
    std::vector<CrateResult<void>> run(Queue& queue) {
        Queue tasks;
        {
            std::lock_guard lock(mutex_);
            tasks.swap(queue);
        }
        std::vector<CrateResult<void>> results;
        for (auto& task : tasks) results.push_back(vizuzaror_base::park_on_future(std::move(task)));
        return results;
    }

    std::atomic<std::int64_t> now_{0};
    std::atomic<int> serial_{0};
    std::mutex mutex_;
    Queue tasks_;
    Queue pauses_;
};

// A print function that keeps every summary; it fails while `fail` is set.
struct Printed {
    std::mutex mutex;
    std::vector<std::string> summaries;
    std::atomic<bool> fail{false};
    PrintClosure closure() {
        return PrintClosure::from_closure_sync(
            std::make_shared<std::function<CrateResult<void>(std::string)>>(
                [this](std::string text) -> CrateResult<void> {
                    if (fail) return std::unexpected(CrateError::from_str("print refused"));
                    std::lock_guard lock(mutex);
                    summaries.push_back(std::move(text));
                    return {};
                }));
    }
    std::vector<std::string> take() {
        std::lock_guard lock(mutex);
        return std::exchange(summaries, {});
    }
};

struct PrinterFixture : ::testing::Test {
    ErrorPrinterLimit printer;
    AtomicMessagePrint windows;
    FakeRuntime fake;
    Printed printed;
    void log_at(std::int64_t second, std::string text, const std::string& key = "key") {
        fake.at_second(second);
        ASSERT_TRUE(
            printer.log_limited(windows, fake.runtime(), std::move(text), key, printed.closure()));
    }
};

TEST_F(PrinterFixture, APassPausesAfterItsPrintingAndOnlyThenTheNextOpens) {
    log_at(0, "frame write failed");
    EXPECT_EQ(fake.queued(), 1u);
    // The pause starts when the printing has ended, not when the pass opens.
    EXPECT_EQ(fake.pausing(), 0u);
    fake.run_tasks();
    EXPECT_EQ(printed.take(),
              (std::vector<std::string>{"frame write failed\nT000s-00 as start\nT000s-00 as "
                                        "end\ncount: 1"}));
    EXPECT_EQ(fake.pausing(), 1u);
    log_at(3, "frame write failed");
    log_at(6, "frame write failed");
    log_at(59, "frame write failed ");
    EXPECT_EQ(fake.queued(), 0u);
    for (const auto& ended : fake.end_pauses()) EXPECT_TRUE(ended);
    log_at(70, "frame write failed");
    ASSERT_EQ(fake.queued(), 1u);
    fake.run_tasks();
    // The trailing blank makes a text of its own, printed with the same first line.
    EXPECT_EQ(printed.take(),
              (std::vector<std::string>{
                  "frame write failed\nT003s-01 as start\nT070s-04 as end\ncount: 3",
                  "frame write failed\nT059s-03 as start\nT059s-03 as end\ncount: 1"}));
    // Recorded in a pass that no later message follows: never printed.
    log_at(75, "lost");
    fake.run_tasks();
    EXPECT_TRUE(printed.take().empty());
    EXPECT_EQ(fake.pausing(), 1u);
}

TEST_F(PrinterFixture, TextsPrintInByteOrderAndKeysKeepTheirOwnWindows) {
    log_at(0, "b");
    log_at(0, "");
    log_at(0, "a");
    log_at(1, "b", "other key");
    EXPECT_EQ(fake.queued(), 2u);
    fake.run_tasks();
    EXPECT_EQ(printed.take(),
              (std::vector<std::string>{"\nT000s-01 as start\nT000s-01 as end\ncount: 1",
                                        "a\nT000s-02 as start\nT000s-02 as end\ncount: 1",
                                        "b\nT000s-00 as start\nT000s-00 as end\ncount: 1",
                                        "b\nT001s-03 as start\nT001s-03 as end\ncount: 1"}));
}

TEST_F(PrinterFixture, ABurstFromManyThreadsOpensOneWindow) {
    std::latch start(8);
    std::vector<std::jthread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            start.arrive_and_wait();
            (void)printer.log_limited(windows, fake.runtime(), "burst", "key", printed.closure());
        });
    threads.clear();
    EXPECT_EQ(fake.queued(), 1u);
    fake.run_tasks();
    const auto summaries = printed.take();
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_NE(summaries[0].find("count: 8"), std::string::npos) << summaries[0];
}

TEST_F(PrinterFixture, AFailedPrintMakesTheKeyIdle) {
    log_at(0, "one");
    log_at(0, "two");
    printed.fail = true;
    const auto results = fake.run_tasks();
    ASSERT_EQ(results.size(), 1u);
    ASSERT_FALSE(results[0]);
    EXPECT_EQ(results[0].error().compact(), "CrateError, 1: [print refused]");
    EXPECT_EQ(fake.pausing(), 0u);
    printed.fail = false;
    log_at(1, "three");
    ASSERT_EQ(fake.queued(), 1u);
    fake.run_tasks();
    EXPECT_EQ(printed.take(),
              (std::vector<std::string>{"three\nT001s-02 as start\nT001s-02 as end\ncount: 1"}));
}

TEST_F(PrinterFixture, ARefusedStartIsReturnedAndLeavesTheKeyIdle) {
    fake.refuse_spawn_ = true;
    fake.at_second(0);
    const auto refused =
        printer.log_limited(windows, fake.runtime(), "x", "key", printed.closure());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().compact(), "CrateError, 1: [runtime gone]");
    fake.refuse_spawn_ = false;
    log_at(1, "y");
    EXPECT_EQ(fake.queued(), 1u);
    fake.run_tasks();
    EXPECT_EQ(printed.take().size(), 2u);
}

TEST_F(PrinterFixture, APauseThatCannotStartFailsThePassAndLeavesTheKeyIdle) {
    fake.refuse_pause_ = true;
    log_at(0, "x");
    const auto results = fake.run_tasks();
    ASSERT_EQ(results.size(), 1u);
    ASSERT_FALSE(results[0]);
    EXPECT_EQ(results[0].error().compact(), "CrateError, 1: [runtime gone]");
    fake.refuse_pause_ = false;
    log_at(1, "y");
    EXPECT_EQ(fake.queued(), 1u);
    fake.run_tasks();
    EXPECT_EQ(printed.take().size(), 2u);
    EXPECT_EQ(fake.pausing(), 1u);
}

// The process's printer on this library's runtime, with a C print function.
std::mutex g_mutex;
std::condition_variable g_printed;
std::vector<std::string> g_summaries;
void record_summary(const std::uint8_t* text, std::size_t length) {
    std::lock_guard lock(g_mutex);
    g_summaries.emplace_back(reinterpret_cast<const char*>(text), length);
    g_printed.notify_all();
}

// Logs twice through the C print function and waits until the first pass has printed.
bool log_and_wait_for_the_print() {
    for (int i = 0; i < 2; ++i)
        if (!ErrorPrinterLimit::log_with_closure_limited("runtime print", &record_summary))
            return false;
    std::unique_lock lock(g_mutex);
    return g_printed.wait_for(lock, std::chrono::seconds(20), [] { return !g_summaries.empty(); });
}

std::size_t registered_pauses() {
    using vizuzaror_future_running::ConstTaskCenter;
    const auto size =
        ConstTaskCenter::center_size(vizuzaror_future_running::ConstTaskInfo::kPriorityPause);
    return size ? size->m_registered : 0;
}

TEST(ErrorPrinterLimit, PrintsOnTheLibraryRuntimeAndItsFinalWaitSkipsThePause) {
    ASSERT_TRUE(log_and_wait_for_the_print());
    // The print is a registered task that the final wait waits for; the pause is not: the wait
    // returns while the pause still runs.
    EXPECT_TRUE(vizuzaror_future_running::ConstRunTime10::only_wait_on_10());
    EXPECT_GE(registered_pauses(), 1u);
    std::unique_lock lock(g_mutex);
    ASSERT_EQ(g_summaries.size(), 1u);
    EXPECT_EQ(g_summaries[0].substr(0, 14), "runtime print\n");
    EXPECT_NE(g_summaries[0].find("count: "), std::string::npos);
    EXPECT_EQ(ErrorPrinterLimit::closure_address_key(&record_summary),
              ErrorPrinterLimit::closure_address_key(&record_summary));
}

TEST(ErrorPrinterLimit, AProcessWhoseOnlyPendingWorkIsAPauseEndsAtItsFinalWait) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            using vizuzaror_future_running::ConstRunTime10;
            const bool printed = log_and_wait_for_the_print();
            const bool drained = ConstRunTime10::only_wait_on_10().has_value();
            const bool paused = registered_pauses() >= 1;
            const bool taken = ConstRunTime10::take_wait_on_10().has_value();
            // NOLINTNEXTLINE(concurrency-mt-unsafe): the child ends through its at-exit path.
            std::exit(printed && drained && paused && taken ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
