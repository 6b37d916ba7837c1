/*
 * Checks blocking calls made through a cell that holds either a runtime or a build error, behind a
 * reentrant read-write lock. One test covers cells that cannot give a runtime: the future must be
 * destroyed unpolled and the error must have the right entries. The other holds the read side on
 * one thread while a writer waits on another, and blocks again on the first thread to show that
 * re-entry does not deadlock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runtime_test_support.hpp"
#include "vizuzaror_base/async/oneshot.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"

namespace {

using namespace runtime_test;

// A future that records whether it was polled and whether it has been destroyed.
class Watched final : public FutureCrossed<CrateResult<int>> {
  public:
    // The flags are shared with the test because the future is gone by the time they are read.
    Watched(std::shared_ptr<std::atomic<bool>> polled, std::shared_ptr<std::atomic<bool>> destroyed)
        : polled_(std::move(polled)), destroyed_(std::move(destroyed)) {}
    ~Watched() override { destroyed_->store(true); }
    Poll<CrateResult<int>> poll(Context&) override {
        polled_->store(true);
        return CrateResult<int>(1);
    }

  private:
    std::shared_ptr<std::atomic<bool>> polled_;
    std::shared_ptr<std::atomic<bool>> destroyed_;
};

ArcNative10RunTime poisoned_cell() {
    ArcNative10RunTime cell{ArcNative10RunTime::Value(&base_runtime())};
    try {
        // The exception unwinds past this guard, and being released during unwinding is what
        // poisons the cell.
        auto writer = cell.write();
        throw std::runtime_error("writer fails while holding the cell");
    } catch (const std::runtime_error&) {
    }
    return cell;
}

TEST(BaseRunTimeCell, AnUnusableCellGivesItsErrorAndNeverPollsTheFuture) {
    const CrateError build_error = VIZ_ERR("Runtime build error: Os { .. }");
    struct Case {
        const char* name;
        ArcNative10RunTime cell;
        // One expected ending per error element, in order; the poisoned cell yields two, the build
        // error one.
        std::vector<std::string> entry_ends;
    };
    const std::vector<Case> cases = {
        {"build error",
         ArcNative10RunTime(ArcNative10RunTime::Value(std::unexpected(build_error))),
         {", Runtime build error: Os { .. }"}},
        {"poisoned",
         poisoned_cell(),
         {", PoisonError { .. }", ", " + std::string(ArcNative10RunTime::kValueTypeName)}},
    };
    for (const Case& c : cases) {
        auto polled = std::make_shared<std::atomic<bool>>(false);
        auto destroyed = std::make_shared<std::atomic<bool>>(false);
        const CrateResult<int> result = ConstRunTimeNative::block_on_future_in(
            c.cell, BoxFuture<CrateResult<int>>(std::make_unique<Watched>(polled, destroyed)));
        // The call owns the future, so it must have destroyed it by the time it returns, even
        // though it could not run it.
        EXPECT_TRUE(destroyed->load()) << c.name;
        EXPECT_FALSE(polled->load()) << c.name;
        ASSERT_FALSE(result.has_value()) << c.name;
        // The sizes are asserted first so that the loop below cannot index past the error's
        // elements.
        ASSERT_EQ(result.error().size(), c.entry_ends.size()) << c.name;
        for (std::size_t i = 0; i < c.entry_ends.size(); ++i) {
            // Only the endings are compared, as the texts begin with a source position.
            const std::string text = result.error().elements()[i]->debug_text(false);
            EXPECT_TRUE(text.ends_with(c.entry_ends[i])) << c.name << ": " << text;
        }
    }
    const CrateResult<int> poisoned = ConstRunTimeNative::block_on_future_in(
        poisoned_cell(), box_future([]() -> Task<CrateResult<int>> { co_return 1; }()));
    // A search backwards from position 0 can match only at the start, so this checks that the
    // first element begins with the lock header's path.
    EXPECT_EQ(poisoned.error().elements()[0]->debug_text(false).rfind(
                  "include/vizuzaror_future_running/reentrant_rw_lock.hpp:", 0),
              0u)
        << poisoned.error().compact();
    // This cell already reported its error once in the loop, so the stored error must survive
    // being handed out.
    const CrateResult<int> copied = ConstRunTimeNative::block_on_future_in(
        cases[0].cell, box_future([]() -> Task<CrateResult<int>> { co_return 1; }()));
    EXPECT_EQ(copied.error(), build_error);
}

Task<CrateResult<int>> ready_value(int value) { co_return value; }

// Says it runs (the read side is then held), waits for the go, then blocks on a second future
// on the same thread; marks when it is done, while the read side is still held.
Task<CrateResult<int>> wait_then_nest(OneshotSender<int> running, OneshotReceiver<int> go,
                                      const ArcNative10RunTime& cell, std::atomic<bool>& done) {
    (void)running.send(1);
    auto value = co_await go;
    if (!value) co_return std::unexpected(CrateError("no go"));
    // The nested call asks for the read side that this thread already holds, while a writer is
    // queued for the same cell.
    CrateResult<int> nested =
        ConstRunTimeNative::block_on_future_in(cell, box_future(ready_value(*value + 1)));
    done.store(true);
    co_return nested;
}

TEST(BaseRunTimeCell, AWriterWaitsForBlockingCallsThatMayReEnterMeanwhile) {
    // The cell, channels and flags are declared before the threads that refer to them, and both
    // threads are joined before these go out of scope.
    ArcNative10RunTime cell{ArcNative10RunTime::Value(&base_runtime())};
    auto [go_tx, go_rx] = oneshot_channel<int>();
    auto [running_tx, running_rx] = oneshot_channel<int>();
    std::atomic<bool> blocked_done{false};
    std::atomic<bool> writer_saw_return{false};
    CrateResult<int> blocked;
    // The channel ends are moved into the closure, which must be mutable so that they can be moved
    // on into the task.
    std::thread blocker([&, tx = std::move(running_tx), rx = std::move(go_rx)]() mutable {
        blocked = ConstRunTimeNative::block_on_future_in(
            cell, box_future(wait_then_nest(std::move(tx), std::move(rx), cell, blocked_done)));
    });
    // Once this message is in, the blocking call holds the read side, so the writer started next
    // has to wait.
    ASSERT_TRUE(park_on_future(running_rx).has_value());
    std::thread writer([&] {
        auto guard = cell.write();
        // The flag is set after the nested call, so the writer records true only if it got in
        // after that call had finished.
        writer_saw_return.store(guard.has_value() && blocked_done.load());
    });
    // The go is held back until the writer is queued. If a queued writer kept out a thread that
    // already reads, the nested call would wait for the writer and the writer for the outer call.
    ASSERT_TRUE(wait_until([&] { return cell.write_waiting(); }));
    ASSERT_TRUE(go_tx.send(41).has_value());
    blocker.join();
    writer.join();
    // The value 41 goes through the channel, the nested future returns 41 + 1, and the outer task
    // passes on 42. Joining the thread first makes this plain variable readable here.
    EXPECT_EQ(blocked, 42);
    EXPECT_TRUE(writer_saw_return.load());
}

}  // namespace
