/*
 * Feeds the two jobs small inputs and compares both what they return and what they leave in, or
 * share with, the state behind an AsyncRwLock. The display job reads a channel until its sender is
 * gone and appends the kept lines to the shared list; the snapshot job copies a map whose elements
 * still point to the live counters. Guards taken by the tests are confined to blocks, so the lock
 * is free again before a job needs it.
 */
#include <gtest/gtest.h>

#include "task_test_support.hpp"
#include "vizuzaror_base/async/unbounded_channel.hpp"
#include "vizuzaror_future_running/display_read_job.hpp"
#include "vizuzaror_future_running/hit_count_snapshot_job.hpp"
#include "vizuzaror_future_running/task_optimization.hpp"

namespace {

using namespace task_test;
using Lines = std::vector<std::string>;

// Copies the list while the read guard is held. The pointer is passed as a coroutine parameter, so
// the frame owns a share of it, and a failed spawn yields a marker line that matches no expected
// list.
Lines shared_lines(const SharedTextLines& shared) {
    auto copied = TaskOptimization::spawn_and_wait_blocking(
        [](SharedTextLines shared) -> Task<CrateResult<Lines>> {
            auto guard = co_await shared->read();
            co_return *guard;
        }(shared));
    return copied ? *copied : Lines{"<failed>"};
}

TEST(DisplayReadJob, KeepsTheLinesThatAreNotBlankAsTheyCame) {
    struct Case {
        Lines sent;
        Lines kept;
    };
    // Blank covers the ideographic space U+3000 as well as ASCII white space. Kept lines are not
    // trimmed: the leading spaces and the line end of the first one survive.
    const std::vector<Case> cases = {
        {{}, {}},
        {{"", " \t", "\u3000\n"}, {}},
        {{"  Display: 1 \n", "\n", "Resolution: 1920 x 1080"},
         {"  Display: 1 \n", "Resolution: 1920 x 1080"}},
    };
    for (const Case& c : cases) {
        auto shared = std::make_shared<AsyncRwLock<Lines>>(Lines{"earlier"});
        auto [sender, receiver] = unbounded_channel<std::string>();
        for (const std::string& line : c.sent) ASSERT_TRUE(sender.send(line).has_value());
        { auto closed = std::move(sender); }
        // The sender ended with the block above. The job needs that end of the channel to return,
        // as it would otherwise go on waiting for lines.
        const auto kept = TaskOptimization::spawn_and_wait_blocking(
            display_read_job(std::move(receiver), shared));
        EXPECT_EQ(kept, CrateResult<Lines>(c.kept));
        Lines expected_shared{"earlier"};
        expected_shared.insert(expected_shared.end(), c.kept.begin(), c.kept.end());
        EXPECT_EQ(shared_lines(shared), expected_shared);
    }
}

// An element whose copies share their counters.
struct SharedCounter {
    static constexpr std::string_view kFullTypeName = "tests::SharedCounter";
    std::shared_ptr<std::atomic<std::uint64_t>> m_hit_count =
        std::make_shared<std::atomic<std::uint64_t>>(0);
};

TEST(HitCountSnapshotJob, TheSnapshotSharesTheCountersInKeyOrder) {
    using Map = HitCountMap<SharedCounter>;
    auto counts = std::make_shared<AsyncRwLock<Map>>();
    auto empty = TaskOptimization::spawn_and_wait_blocking(hit_count_snapshot_job(counts));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    {
        auto guard = counts->try_write();
        ASSERT_TRUE(guard.has_value());
        // Indexing inserts a default element, so each key starts with its own counter at 0.
        for (const char* key : {"b", "B", "a"}) (**guard)[key];
    }
    auto snapshot = TaskOptimization::spawn_and_wait_blocking(hit_count_snapshot_job(counts));
    ASSERT_TRUE(snapshot.has_value());
    std::vector<std::string> keys;
    for (const auto& [key, element] : *snapshot) keys.push_back(key);
    // The order is by byte value, where upper case comes before lower case, and not the insertion
    // order b, B, a.
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "a", "b"}));
    {
        auto guard = counts->try_read();
        ASSERT_TRUE(guard.has_value());
        (*guard)->at("a").m_hit_count->fetch_add(3);
    }
    // The 3 was added through the map after the snapshot was taken; a deep copy would still show
    // 0.
    EXPECT_EQ(snapshot->at("a").m_hit_count->load(), 3u);
}

}  // namespace
