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

namespace {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;
using vudo_base::AtomicMessagePrint;
using vudo_base::ErrorPrinterLimit;
using vudo_base::ErrorPrinterRuntime;
using vudo_base::PrintClosure;

constexpr std::int64_t kSecond = 1000 * 1000;

// A clock the test sets, stamps that name the clock's second and a serial number, and a runtime
// that queues the print tasks until the test runs them.
class FakeRuntime {
  public:
    ErrorPrinterRuntime runtime() {
        return ErrorPrinterRuntime{
            [this] { return now_.load(); },
            [this] { return fmt::format("T{:03}s-{:02}", now_.load() / kSecond, serial_++); },
            [this](ErrorPrinterRuntime::PrintTask task) -> CrateResult<void> {
                if (refuse_spawn_) return std::unexpected(CrateError::from_str("runtime gone"));
                std::lock_guard lock(mutex_);
                tasks_.push_back(std::move(task));
                return {};
            }};
    }
    void at_second(std::int64_t second) { now_ = second * kSecond; }
    std::size_t queued() {
        std::lock_guard lock(mutex_);
        return tasks_.size();
    }
    // Runs the queued print tasks in order; what they ended with.
    std::vector<CrateResult<void>> run_tasks() {
        std::deque<ErrorPrinterRuntime::PrintTask> tasks;
        {
            std::lock_guard lock(mutex_);
            tasks.swap(tasks_);
        }
        std::vector<CrateResult<void>> results;
        for (auto& task : tasks) results.push_back(vizuzaror_base::park_on_future(std::move(task)));
        return results;
    }
    bool refuse_spawn_ = false;

  private:
    std::atomic<std::int64_t> now_{0};
    std::atomic<int> serial_{0};
    std::mutex mutex_;
    std::deque<ErrorPrinterRuntime::PrintTask> tasks_;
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

TEST_F(PrinterFixture, WindowsFollowTheSixtySecondRule) {
    log_at(0, "frame write failed");
    EXPECT_EQ(fake.queued(), 1u);
    fake.run_tasks();
    EXPECT_EQ(printed.take(),
              (std::vector<std::string>{"frame write failed\nT000s-00 as start\nT000s-00 as "
                                        "end\ncount: 1"}));
    log_at(3, "frame write failed");
    log_at(6, "frame write failed");
    log_at(59, "frame write failed ");
    EXPECT_EQ(fake.queued(), 0u);
    log_at(70, "frame write failed");
    ASSERT_EQ(fake.queued(), 1u);
    fake.run_tasks();
    // The trailing blank makes a text of its own, printed with the same first line.
    EXPECT_EQ(printed.take(),
              (std::vector<std::string>{
                  "frame write failed\nT003s-01 as start\nT070s-04 as end\ncount: 3",
                  "frame write failed\nT059s-03 as start\nT059s-03 as end\ncount: 1"}));
    // Recorded in a window that no later message follows: never printed.
    log_at(75, "lost");
    fake.run_tasks();
    EXPECT_TRUE(printed.take().empty());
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

// The process's printer on this library's runtime, with a C print function.
std::mutex g_mutex;
std::condition_variable g_printed;
std::vector<std::string> g_summaries;
void record_summary(const std::uint8_t* text, std::size_t length) {
    std::lock_guard lock(g_mutex);
    g_summaries.emplace_back(reinterpret_cast<const char*>(text), length);
    g_printed.notify_all();
}

TEST(ErrorPrinterLimit, PrintsOnTheLibraryRuntime) {
    ASSERT_TRUE(ErrorPrinterLimit::log_with_closure_limited("runtime print", &record_summary));
    ASSERT_TRUE(ErrorPrinterLimit::log_with_closure_limited("runtime print", &record_summary));
    std::unique_lock lock(g_mutex);
    ASSERT_TRUE(
        g_printed.wait_for(lock, std::chrono::seconds(20), [] { return !g_summaries.empty(); }));
    lock.unlock();
    // The print is a registered task: the final wait waits for it.
    EXPECT_TRUE(vizuzaror_future_running::ConstRunTime10::only_wait_on_10());
    lock.lock();
    ASSERT_EQ(g_summaries.size(), 1u);
    EXPECT_EQ(g_summaries[0].substr(0, 14), "runtime print\n");
    EXPECT_NE(g_summaries[0].find("count: "), std::string::npos);
    EXPECT_EQ(ErrorPrinterLimit::closure_address_key(&record_summary),
              ErrorPrinterLimit::closure_address_key(&record_summary));
}

}  // namespace
