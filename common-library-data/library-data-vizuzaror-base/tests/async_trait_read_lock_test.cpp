/*
 * Checks that blocking lock access takes a free lock silently, and that on a busy lock it writes
 * one error record and then waits. The busy case holds the lock on the test thread, blocks a
 * second thread on it, and uses the record on standard error as the signal that the second thread
 * has found the lock busy. Only then is the lock released.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "async_test_support.hpp"
#include "vizuzaror_base/async/trait_read_lock_async.hpp"
#include "vizuzaror_base/logging/log_facade.hpp"

namespace {

using namespace async_test;

TEST(TraitReadLockAsync, AFreeLockIsTakenAtOnceWithoutALogRecord) {
    AsyncRwLock<int> lock(7);
    StderrCapture capture;
    {
        // The inner scope drops the read guard before the write below; held any longer, it would
        // make this same thread wait for itself.
        auto reader = TraitReadLockAsync::block_trait_read(lock);
        EXPECT_EQ(*reader, 7);
    }
    *TraitReadLockAsync::block_trait_write(lock) = 8;
    EXPECT_EQ(*TraitReadLockAsync::block_trait_read(lock), 8);
    capture.restore();
    EXPECT_EQ(capture.read_all(), "");
}

// A busy lock is logged once and then waited for, not tried again and again. This process has no
// logger, so the record shows on standard error (the log file's side is the log probe's).
TEST(TraitReadLockAsync, ABusyLockIsLoggedOnceAndWaitedFor) {
    ASSERT_EQ(LogFacade::logger(), nullptr);
    struct Case {
        bool hold_write;
        bool take_write;
    };
    for (const Case c : {Case{false, true}, Case{true, false}, Case{true, true}}) {
        AsyncRwLock<int> lock(1);
        std::unique_ptr<AsyncReadGuard<int>> read_holder;
        std::unique_ptr<AsyncWriteGuard<int>> write_holder;
        if (c.hold_write) {
            write_holder = std::make_unique<AsyncWriteGuard<int>>(*lock.try_write());
        } else {
            read_holder = std::make_unique<AsyncReadGuard<int>>(*lock.try_read());
        }
        StderrCapture capture;
        int seen = 0;
        std::thread blocked([&] {
            if (c.take_write) {
                auto guard = TraitReadLockAsync::block_trait_write(lock);
                seen = ++*guard;
            } else {
                seen = *TraitReadLockAsync::block_trait_read(lock);
            }
        });
        // Releasing before the record appears could let the thread find a free lock and log
        // nothing.
        capture.read_until("TryLockError");
        // Written just before the release, so a blocked thread that sees 10 must have waited for
        // the writer.
        if (write_holder) **write_holder = 10;
        read_holder.reset();
        write_holder.reset();
        blocked.join();
        // Putting standard error back closes the pipe's last write end, so read_all meets the end
        // of the data instead of blocking.
        capture.restore();
        const std::string& text = capture.read_all();
        EXPECT_EQ(count_of(text, "[ERROR]"), 1) << text;
        EXPECT_NE(text.find(TraitReadLockAsync::kTarget), std::string::npos) << text;
        EXPECT_NE(text.find("trait_read_lock_async.hpp:"), std::string::npos) << text;
        EXPECT_NE(text.find(": TryLockError(\n    (),\n)"), std::string::npos) << text;
        // A held write guard leaves 10 and a held read guard leaves 1; a blocked writer adds one.
        // Write against write therefore gives 11, read against write 2.
        EXPECT_EQ(seen, (c.hold_write ? 10 : 1) + (c.take_write ? 1 : 0));
    }
}

}  // namespace
