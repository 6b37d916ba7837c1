#include "vizuzaror_base/async/global_ref_async.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <latch>
#include <set>
#include <thread>
#include <vector>

#include "async_test_support.hpp"
#include "stdout_capture.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"

namespace {

using async_test::Poller;
using test_support::StdoutCapture;
using vizuzaror_base::GlobalRefAsync;
using vizuzaror_base::GlobalRefAsyncMaker;
using vizuzaror_base::GlobalRefSync;
using vizuzaror_base::GlobalRefUnion;
using vizuzaror_base::park_on_future;
using vizuzaror_base::PointerBox;
using vizuzaror_base::Task;

// A maker of T that counts its calls; the n-th object carries n.
template <class T>
GlobalRefAsyncMaker<T> counting_maker(std::shared_ptr<std::atomic<int>> calls) {
    return std::make_shared<const std::function<std::shared_ptr<T>()>>(
        [calls] { return std::make_shared<T>(++*calls); });
}

// The asynchronous map of the registry in use, for looking behind the operations.
auto& async_lock() { return GlobalRefAsync::name_map_data_async().map->lock; }

bool stored(const std::string& key) {
    auto entries = async_lock().try_read();
    return entries && (*entries)->contains(key);
}

struct FirstUse {
    static constexpr std::string_view kFullTypeName = "registry_async_test::first::FirstUse";
    explicit FirstUse(int n) : serial(n) {}
    int serial;
};

TEST(GlobalRefAsync, TheFirstLookupMakesTheElementQuietlyAndLaterLookupsGetIt) {
    EXPECT_NE(GlobalRefUnion::make_default().async.map, nullptr);
    auto calls = std::make_shared<std::atomic<int>>(0);
    StdoutCapture output;
    const auto first =
        park_on_future(GlobalRefAsync::get_ref_async<FirstUse>(counting_maker<FirstUse>(calls)));
    const auto second =
        park_on_future(GlobalRefAsync::get_ref_async<FirstUse>(counting_maker<FirstUse>(calls)));
    EXPECT_EQ(output.finish(), "");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first->serial, 1);
    EXPECT_EQ(calls->load(), 1);
    EXPECT_TRUE(stored(GlobalRefUnion::type_key<FirstUse>()));
}

struct Kept {
    static constexpr std::string_view kFullTypeName = "registry_async_test::set::Kept";
    explicit Kept(int n) : serial(n) {}
    int serial;
};

TEST(GlobalRefAsync, SetRefAsyncStoresOnceAndThenNeitherCallsTheMakerNorReplaces) {
    auto calls = std::make_shared<std::atomic<int>>(0);
    park_on_future(GlobalRefAsync::set_ref_async<Kept>(counting_maker<Kept>(calls)));
    EXPECT_EQ(calls->load(), 1);
    park_on_future(GlobalRefAsync::set_ref_async<Kept>(counting_maker<Kept>(calls)));
    const auto kept =
        park_on_future(GlobalRefAsync::get_ref_async<Kept>(counting_maker<Kept>(calls)));
    EXPECT_EQ(calls->load(), 1);
    EXPECT_EQ(kept->serial, 1);
}

struct BothHalves {
    static constexpr std::string_view kFullTypeName = "registry_async_test::halves::BothHalves";
    explicit BothHalves(int n) : serial(n) {}
    int serial;
};

TEST(GlobalRefAsync, AnElementOfTheSynchronousHalfIsNotSeenAndGetsAnObjectOfItsOwn) {
    StdoutCapture miss_line;
    const auto sync = GlobalRefSync::get_ref_sync_or_init<BothHalves>([] { return BothHalves(7); });
    (void)miss_line.finish();
    auto calls = std::make_shared<std::atomic<int>>(0);
    const auto async = park_on_future(
        GlobalRefAsync::get_ref_async<BothHalves>(counting_maker<BothHalves>(calls)));
    EXPECT_EQ(calls->load(), 1);
    EXPECT_NE(sync.get(), async.get());
    EXPECT_EQ(sync->serial, 7);
    EXPECT_EQ(async->serial, 1);
}

struct Unmovable {
    static constexpr std::string_view kFullTypeName = "registry_async_test::wrapped::Unmovable";
    std::atomic<int> count{0};
};

TEST(GlobalRefAsync, TheWrappedMakerBuildsAnUnmovableElementFromAPlainCallback) {
    int calls = 0;
    auto make = [&calls] {
        ++calls;
        return Unmovable{};
    };
    const auto first = park_on_future(GlobalRefAsync::get_ref_async_wrapped<Unmovable>(make));
    first->count.fetch_add(1);
    const auto second = park_on_future(GlobalRefAsync::get_ref_async_wrapped<Unmovable>(make));
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(second->count.load(), 1);
    EXPECT_EQ(calls, 1);
}

struct Crowded {
    static constexpr std::string_view kFullTypeName = "registry_async_test::crowd::Crowded";
    explicit Crowded(int n) : serial(n) {}
    int serial;
};

TEST(GlobalRefAsync, SixtyFourTasksThatMissTogetherShareOneObjectMadeOnce) {
    constexpr int kTasks = 64;
    auto calls = std::make_shared<std::atomic<int>>(0);
    struct Pending {
        Task<std::shared_ptr<Crowded>> task;
        Poller poller;
        std::shared_ptr<Crowded> got;
    };
    std::vector<Pending> tasks;
    tasks.reserve(kTasks);
    {
        // Every task queues for the read side behind a writer, so all of them miss.
        auto writer = async_lock().try_write();
        ASSERT_TRUE(writer.has_value());
        for (int i = 0; i < kTasks; ++i) {
            tasks.push_back(
                {GlobalRefAsync::get_ref_async<Crowded>(counting_maker<Crowded>(calls)), {}, {}});
            EXPECT_TRUE(tasks.back().poller.poll(tasks.back().task).is_pending());
        }
    }
    for (int round = 0; round < 4 * kTasks; ++round) {
        for (auto& pending : tasks) {
            if (pending.got) continue;
            auto poll = pending.poller.poll(pending.task);
            if (poll.is_ready()) pending.got = poll.take();
        }
    }
    std::set<const Crowded*> seen;
    for (const auto& pending : tasks) {
        ASSERT_NE(pending.got, nullptr);
        // A task was polled only after it was woken.
        EXPECT_GE(pending.poller.wakes(), 1);
        seen.insert(pending.got.get());
    }
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(calls->load(), 1);
}

struct Raced {
    static constexpr std::string_view kFullTypeName = "registry_async_test::race::Raced";
    explicit Raced(int n) : serial(n) {}
    int serial;
};

TEST(GlobalRefAsync, SixteenThreadsRacingTheFirstLookupShareOneObjectMadeOnce) {
    constexpr int kThreads = 16;
    auto calls = std::make_shared<std::atomic<int>>(0);
    std::vector<const Raced*> seen(kThreads);
    std::latch start(kThreads);
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                seen[i] = park_on_future(
                              GlobalRefAsync::get_ref_async<Raced>(counting_maker<Raced>(calls)))
                              .get();
            });
    }
    EXPECT_EQ(calls->load(), 1);
    EXPECT_EQ(std::set<const Raced*>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_EQ(seen[0]->serial, 1);
}

struct Dropped {
    static constexpr std::string_view kFullTypeName = "registry_async_test::drop::Dropped";
    explicit Dropped(int n) : serial(n) {}
    int serial;
};

TEST(GlobalRefAsync, DroppingAWaitingLookupWithdrawsItsWaitAndLeavesNoEntry) {
    const std::string key = GlobalRefUnion::type_key<Dropped>();
    auto calls = std::make_shared<std::atomic<int>>(0);
    {
        // Waiting for the read side behind a writer.
        auto writer = async_lock().try_write();
        ASSERT_TRUE(writer.has_value());
        Poller poller;
        auto task = GlobalRefAsync::get_ref_async<Dropped>(counting_maker<Dropped>(calls));
        EXPECT_TRUE(poller.poll(task).is_pending());
    }
    {
        // Missed, and waiting for the write side behind a reader.
        auto reader = async_lock().try_read();
        ASSERT_TRUE(reader.has_value());
        Poller poller;
        auto task = GlobalRefAsync::get_ref_async<Dropped>(counting_maker<Dropped>(calls));
        EXPECT_TRUE(poller.poll(task).is_pending());
    }
    EXPECT_TRUE(async_lock().try_write().has_value());
    EXPECT_FALSE(stored(key));
    EXPECT_EQ(calls->load(), 0);
}

struct Foreign {
    static constexpr std::string_view kFullTypeName = "registry_async_test::foreign::Foreign";
    explicit Foreign(int n) : serial(n) {}
    int serial;
};

TEST(GlobalRefAsyncDeathTest, AnEntryOfAnotherTypeIsReportedAtEachLookupThenTheProcessEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
            // A writer that is not the registry's puts a holder of another type under the key.
            (*async_lock().try_write())
                ->emplace(GlobalRefUnion::type_key<Foreign>(),
                          PointerBox::from_value(std::make_shared<int>(3)).into_raw_address());
            auto calls = std::make_shared<std::atomic<int>>(0);
            park_on_future(GlobalRefAsync::get_ref_async<Foreign>(counting_maker<Foreign>(calls)));
        },
        "(vizuzaror_base/registry/pointer_box\\.hpp:[0-9]+, PointerBox::cast_box_raw_pointer_ref "
        "error, alloc::sync::Arc<registry_async_test::foreign::Foreign>,\n\\], type key: "
        "registry_async_test::foreign::Foreign-[0-9]+\n(.|\n)*){3}"
        "get_ref_async gave up after 3 lookups, type key: registry_async_test::foreign::Foreign-");
}

}  // namespace
