/*
 * Checks that AsyncRwLock serves readers and writers in arrival order, limits the number of
 * readers and copes with waiters that give up. Most tests drive Waiter objects by hand, where a
 * grant shows as a wake-up and then a successful poll; the last one uses real threads. Destroying
 * a waiter's future withdraws it from the queue, and destroying a guard releases the lock.
 */
#include "vizuzaror_base/async/async_rw_lock.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "async_test_support.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"

namespace {

using namespace async_test;
using Lock = AsyncRwLock<int>;
using Read = decltype(std::declval<Lock&>().read());
using Write = decltype(std::declval<Lock&>().write());
using Guard = std::variant<std::monostate, AsyncReadGuard<int>, AsyncWriteGuard<int>>;

// One waiter of a scenario: its future, its pretend task and, once granted, its guard.
struct Waiter {
    char kind;
    // At most one of the two futures is set; both are empty once the waiter has had its turn.
    std::optional<Read> read;
    std::optional<Write> write;
    Poller poller;
    // Index 0 means that no guard has been granted.
    Guard guard;

    // Whether the waiter holds the lock now.
    bool poll() {
        // A held guard answers first, so the finished future is not polled again.
        if (guard.index() != 0) return true;
        // This waiter has already held the lock and released it.
        if (!read && !write) return false;
        if (read) {
            auto p = poller.poll(*read);
            if (p.is_ready()) guard.emplace<1>(p.take());
        } else {
            auto p = poller.poll(*write);
            if (p.is_ready()) guard.emplace<2>(p.take());
        }
        return guard.index() != 0;
    }
};

// Queues waiters in the order of `kinds` ('r' or 'w') behind the holder, then releases the holder
// and after it, one at a time, the earliest waiter that holds the lock; records which waiters hold
// it after each release.
std::vector<std::string> grant_order(char holder, const std::string& kinds) {
    // Declared first so that it outlives the guards and futures below.
    Lock lock(0);
    Guard first;
    if (holder == 'w') {
        first.emplace<2>(*lock.try_write());
    } else {
        first.emplace<1>(*lock.try_read());
    }
    std::vector<std::unique_ptr<Waiter>> waiters;
    for (char k : kinds) {
        auto w = std::make_unique<Waiter>();
        w->kind = k;
        if (k == 'r') {
            w->read.emplace(lock.read());
        } else {
            w->write.emplace(lock.write());
        }
        EXPECT_FALSE(w->poll()) << "waiter " << waiters.size() << " got through at once";
        waiters.push_back(std::move(w));
    }
    std::vector<std::string> rounds;
    // Replacing the guard with monostate destroys it and so releases the lock.
    first = std::monostate{};
    for (;;) {
        std::string holding;
        for (std::size_t i = 0; i < waiters.size(); ++i)
            if (waiters[i]->poll()) holding += std::to_string(i);
        // Ends the loop when all have been served. Should a waiter be stuck, it ends too, and the
        // missing rounds show up in the comparison.
        if (holding.empty()) break;
        rounds.push_back(holding);
        // Positions are written as single digits, so a scenario can have at most ten waiters.
        Waiter& earliest = *waiters[static_cast<std::size_t>(holding[0] - '0')];
        earliest.guard = std::monostate{};
        // Without its futures the waiter reports that it does not hold the lock, so it is not
        // queued or counted again.
        earliest.read.reset();
        earliest.write.reset();
    }
    return rounds;
}

struct FairnessCase {
    char holder;
    std::string waiters;
    std::vector<std::string> rounds;  // holders after each release, by waiter index
};

TEST(AsyncRwLock, ServesWaitersInArrivalOrder) {
    // Take `wrrw` behind a writer: waiter 0 enters alone, then readers 1 and 2 together. When 1
    // leaves, 2 still holds, and only after that does writer 3 get in, which gives 0, 12, 2, 3.
    const std::vector<FairnessCase> cases = {
        // Readers behind a writer wait; consecutive readers enter together.
        {'w', "rr", {"01", "1"}},
        {'w', "rwr", {"0", "1", "2"}},
        {'w', "wrrw", {"0", "12", "2", "3"}},
        // A reader holds: a queued writer holds back the readers after it.
        {'r', "wr", {"0", "1"}},
        {'r', "wwrr", {"0", "1", "23", "3"}},
    };
    for (const FairnessCase& c : cases) {
        EXPECT_EQ(grant_order(c.holder, c.waiters), c.rounds) << c.holder << " then " << c.waiters;
    }
}

TEST(AsyncRwLock, AdmitsAtMostTheMaximumNumberOfReaders) {
    EXPECT_EQ(Lock::kMaxReaders, 536870911u);
    // A limit of three makes the full state easy to reach.
    Lock lock(0, 3);
    std::vector<AsyncReadGuard<int>> readers;
    for (int i = 0; i < 3; ++i) readers.push_back(*lock.try_read());
    EXPECT_FALSE(lock.try_read().has_value());
    Waiter fourth{'r', lock.read(), std::nullopt, {}, {}};
    EXPECT_FALSE(fourth.poll());
    // One of the three places becomes free, which must be enough to let the fourth reader in.
    readers.pop_back();
    EXPECT_EQ(fourth.poller.wakes(), 1);
    EXPECT_TRUE(fourth.poll());
}

TEST(AsyncRwLock, TryReadDoesNotPassAWaitingWriter) {
    Lock lock(0);
    auto reader = lock.try_read();
    ASSERT_TRUE(reader.has_value());
    Waiter writer{'w', std::nullopt, lock.write(), {}, {}};
    EXPECT_FALSE(writer.poll());
    // The lock is held only for reading, so it is the queued writer that makes this fail.
    // Otherwise a steady flow of readers could keep the writer out for ever.
    EXPECT_FALSE(lock.try_read().has_value());
    EXPECT_EQ(lock.try_read().error().debug_text(true), "TryLockError(\n    (),\n)");
}

TEST(AsyncRwLock, AWithdrawnWriterAtTheHeadLetsTheReadersBehindItIn) {
    Lock lock(0);
    auto reader = lock.try_read();
    auto writer = std::make_unique<Waiter>(Waiter{'w', std::nullopt, lock.write(), {}, {}});
    EXPECT_FALSE(writer->poll());
    Waiter later{'r', lock.read(), std::nullopt, {}, {}};
    EXPECT_FALSE(later.poll());
    // Only the withdrawn writer stood between the two readers. The first still holds its guard, so
    // the later one must be let in to share the lock without any release.
    writer.reset();
    EXPECT_EQ(later.poller.wakes(), 1);
    EXPECT_TRUE(later.poll());
}

TEST(AsyncRwLock, AGrantNobodySawIsGivenBackWhenTheWaiterGoes) {
    Lock lock(0);
    std::optional<AsyncWriteGuard<int>> holder(*lock.try_write());
    auto granted = std::make_unique<Waiter>(Waiter{'w', std::nullopt, lock.write(), {}, {}});
    EXPECT_FALSE(granted->poll());
    Waiter next{'w', std::nullopt, lock.write(), {}, {}};
    EXPECT_FALSE(next.poll());
    holder.reset();  // grants the first waiter, which is dropped before it looks
    EXPECT_EQ(granted->poller.wakes(), 1);
    // The lock was already assigned to this waiter, so dropping it must pass the grant on, or the
    // lock would stay taken with no guard to release it.
    granted.reset();
    EXPECT_EQ(next.poller.wakes(), 1);
    EXPECT_TRUE(next.poll());
}

TEST(AsyncRwLock, WritersExcludeEachOtherAcrossThreads) {
    Lock lock(0);
    constexpr int kThreads = 6;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&lock, t] {
            for (int i = 0; i < kRounds; ++i) {
                // One round in three reads, shifted by `t` so that the threads do not all read in
                // the same rounds.
                if ((i + t) % 3 == 0) {
                    auto guard = park_on_future(lock.read());
                    EXPECT_GE(*guard, 0);
                } else {
                    auto guard = park_on_future(lock.write());
                    // Reading and writing back in two steps would lose increments if two writers
                    // overlapped, leaving the final count too low.
                    const int seen = *guard;
                    *guard = seen + 1;
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    // Repeats the threads' choice to count their writes: 12000 rounds less 4000 reads make 8000.
    int writes = 0;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kRounds; ++i) writes += (i + t) % 3 != 0;
    EXPECT_EQ(*park_on_future(lock.read()), writes);
}

}  // namespace
