#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>

#include "task_test_support.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"
#include "vizuzaror_future_running/base_run_time_native_10.hpp"

namespace {

using namespace task_test;

// Priorities of centers that no drain takes from, one per test.
constexpr std::uint64_t kOrderPriority = 101;
constexpr std::uint64_t kReplacePriority = 102;
constexpr std::uint64_t kFinishPriority = 103;
constexpr std::uint64_t kGatePriority = 104;

TEST(ConstTaskInfo, IdsComeFromOneCounterWhateverThePriority) {
    const ConstTaskInfo business = ConstTaskInfo::task_send_business();
    const ConstTaskInfo basic = ConstTaskInfo::task_send_basic();
    const ConstTaskInfo other = ConstTaskInfo::from_task_priority(3);
    EXPECT_EQ(business.m_priority, 1u);
    EXPECT_EQ(basic.m_priority, 2u);
    EXPECT_EQ(other.m_priority, 3u);
    ASSERT_TRUE(business.m_task_id.starts_with("+send-"));
    const std::uint64_t n = std::stoull(business.m_task_id.substr(6));
    EXPECT_EQ(basic.m_task_id, "+send-" + std::to_string(n + 1));
    EXPECT_EQ(other.m_task_id, "+send-" + std::to_string(n + 2));
    EXPECT_EQ(ConstTaskInfo({5, "+send-7"}).debug_text(true),
              "ConstTaskInfo {\n    m_priority: 5,\n    m_task_id: \"+send-7\",\n}");
}

TEST(ConstTaskCenter, TheNextFinisherIsTheSmallestIdInByteOrder) {
    for (const char* id : {"+send-9", "+send-10", "+send-100", "+send-11"})
        ASSERT_TRUE(ConstTaskCenter::insert_task({kOrderPriority, id},
                                                 ready_finisher(std::unexpected(CrateError(id))))
                        .has_value());
    std::vector<std::string> order;
    for (;;) {
        auto next = ConstTaskCenter::remove_next_join_handle_10(kOrderPriority);
        ASSERT_TRUE(next.has_value());
        if (!*next) break;
        auto output = park_on_future(**next);
        order.push_back(entry(output.error(), 0));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"+send-10", "+send-100", "+send-11", "+send-9"}));
    EXPECT_EQ(size_of(kOrderPriority), (ConstTaskCenter::CenterSize{0, 4}));
    for (const char* id : {"+send-9", "+send-10", "+send-100", "+send-11"})
        EXPECT_TRUE(ConstTaskCenter::finish_task({kOrderPriority, id}).has_value()) << id;
    EXPECT_EQ(size_of(kOrderPriority), (ConstTaskCenter::CenterSize{0, 0}));
}

TEST(ConstTaskCenter, ARegisteredIdIsReplacedWithAnError) {
    const ConstTaskInfo info{kReplacePriority, "+send-3"};
    ASSERT_TRUE(
        ConstTaskCenter::insert_task(info, ready_finisher(std::unexpected(CrateError("old"))))
            .has_value());
    auto replaced =
        ConstTaskCenter::insert_task(info, ready_finisher(std::unexpected(CrateError("new"))));
    ASSERT_FALSE(replaced.has_value());
    ASSERT_EQ(replaced.error().size(), 1u);
    const std::string text = entry(replaced.error(), 0);
    EXPECT_TRUE(text.find("const_task_center.cpp:") != std::string::npos) << text;
    EXPECT_TRUE(text.ends_with(", task already exists: " + info.debug_text(true) + ", replaced."))
        << text;
    EXPECT_EQ(size_of(kReplacePriority), (ConstTaskCenter::CenterSize{1, 0}));
    auto next = ConstTaskCenter::remove_next_join_handle_10(kReplacePriority);
    ASSERT_TRUE(next && *next);
    EXPECT_EQ(entry(park_on_future(**next).error(), 0), "new");
    EXPECT_TRUE(ConstTaskCenter::finish_task(info).has_value());
}

TEST(ConstTaskCenter, FinishingAnIdInEitherCollectionSucceedsAndInNeitherFails) {
    const ConstTaskInfo registered{kFinishPriority, "+send-1"};
    const ConstTaskInfo joining{kFinishPriority, "+send-2"};
    ASSERT_TRUE(ConstTaskCenter::insert_task(joining, ready_finisher()).has_value());
    ASSERT_TRUE(ConstTaskCenter::remove_next_join_handle_10(kFinishPriority).has_value());
    ASSERT_TRUE(ConstTaskCenter::insert_task(registered, ready_finisher()).has_value());
    EXPECT_EQ(size_of(kFinishPriority), (ConstTaskCenter::CenterSize{1, 1}));
    EXPECT_TRUE(ConstTaskCenter::finish_task(registered).has_value());
    EXPECT_TRUE(ConstTaskCenter::finish_task(joining).has_value());
    EXPECT_EQ(size_of(kFinishPriority), (ConstTaskCenter::CenterSize{0, 0}));

    auto missing = ConstTaskCenter::finish_task(joining);
    ASSERT_FALSE(missing.has_value());
    ASSERT_EQ(missing.error().size(), 2u);
    EXPECT_TRUE(entry(missing.error(), 0).ends_with(", task info: " + joining.debug_text(true)))
        << entry(missing.error(), 0);
    EXPECT_TRUE(entry(missing.error(), 1).ends_with(", Option<()> value_unwrap_position is empty"))
        << entry(missing.error(), 1);
}

TEST(ConstTaskCenter, ABodyThatEndsAtOnceIsRegisteredBeforeItRunsAndLeavesWhenDone) {
    const ConstTaskInfo info{kGatePriority, "+send-gate"};
    auto seen = std::make_shared<std::atomic<int>>(-1);
    auto body = [](std::shared_ptr<std::atomic<int>> seen) -> Task<CrateResult<void>> {
        seen->store(static_cast<int>(size_of(kGatePriority).m_registered));
        co_return CrateResult<void>();
    };
    ASSERT_TRUE(BaseRunTimeNative10::spawn_10_priority(base_runtime(), info, box_future(body(seen)))
                    .has_value());
    ASSERT_TRUE(wait_until([&] { return size_of(kGatePriority).m_registered == 0; }));
    EXPECT_EQ(seen->load(), 1);
}

TEST(ConstTaskCenter, ARuntimeThatDropsNewTasksGivesTheGateErrorBeforeTheRegistrationsError) {
    auto built = Runtime::build("gate", 1);
    ASSERT_TRUE(built.has_value());
    (*built)->shutdown();
    auto polls = std::make_shared<std::atomic<int>>(0);
    const ConstTaskInfo info{kGatePriority, "+send-dropped"};
    auto spawned = BaseRunTimeNative10::spawn_10_priority(
        **built, info, BoxFuture<CrateResult<void>>(std::make_unique<CountedBody>(polls)));
    ASSERT_FALSE(spawned.has_value());
    ASSERT_EQ(spawned.error().size(), 1u);
    EXPECT_TRUE(entry(spawned.error(), 0).ends_with(", spawned_sender handle send error: ()"))
        << entry(spawned.error(), 0);
    EXPECT_EQ(polls->load(), 0);
    // The finisher was registered first: the dropped task left the center with its join error.
    EXPECT_EQ(size_of(kGatePriority), (ConstTaskCenter::CenterSize{0, 0}));

    // Under an id that is registered already, the registration fails too: the gate error wins.
    const ConstTaskInfo taken{kGatePriority, "+send-taken"};
    ASSERT_TRUE(ConstTaskCenter::insert_task(taken, ready_finisher()).has_value());
    auto both = BaseRunTimeNative10::spawn_10_priority(
        **built, taken, BoxFuture<CrateResult<void>>(std::make_unique<CountedBody>(polls)));
    ASSERT_FALSE(both.has_value());
    EXPECT_EQ(both.error().size(), 1u);
    EXPECT_TRUE(entry(both.error(), 0).ends_with(", spawned_sender handle send error: ()"))
        << entry(both.error(), 0);
    EXPECT_EQ(polls->load(), 0);
    // The dropped task's finisher had replaced the earlier one; it left the center with the task.
    EXPECT_EQ(size_of(kGatePriority), (ConstTaskCenter::CenterSize{0, 0}));
}

// A body that never ends and hands out the waker of its last poll.
class ParkedBody final : public FutureCrossed<CrateResult<void>> {
  public:
    struct Slot {
        std::mutex mutex;
        Waker waker;
    };
    explicit ParkedBody(std::shared_ptr<Slot> slot) : slot_(std::move(slot)) {}
    Poll<CrateResult<void>> poll(Context& cx) override {
        std::lock_guard lock(slot_->mutex);
        slot_->waker = cx.waker();
        return kPending;
    }

  private:
    std::shared_ptr<Slot> slot_;
};

TEST(ConstTaskCenter, ATaskDroppedUnfinishedGivesItsFinisherTheCancelledJoinError) {
    auto built = Runtime::build("cancel", 1);
    ASSERT_TRUE(built.has_value());
    const ConstTaskInfo info{kGatePriority, "+send-cancelled"};
    auto slot = std::make_shared<ParkedBody::Slot>();
    ASSERT_TRUE(BaseRunTimeNative10::spawn_10_priority(
                    **built, info, BoxFuture<CrateResult<void>>(std::make_unique<ParkedBody>(slot)))
                    .has_value());
    ASSERT_TRUE(wait_until([&] {
        std::lock_guard lock(slot->mutex);
        return static_cast<bool>(slot->waker);
    }));
    auto next = ConstTaskCenter::remove_next_join_handle_10(kGatePriority);
    ASSERT_TRUE(next && *next);
    // The runtime stops: the next wake finds nobody to poll the task, and it is dropped.
    (*built)->shutdown();
    {
        Waker waker;
        {
            std::lock_guard lock(slot->mutex);
            waker = std::move(slot->waker);
        }
        waker.wake();
    }
    auto output = park_on_future(**next);
    ASSERT_FALSE(output.has_value());
    EXPECT_TRUE(
        entry(output.error(), 0)
            .ends_with(", join_handle result error: JoinError::Cancelled(\"+send-cancelled\")"))
        << entry(output.error(), 0);
    EXPECT_EQ(size_of(kGatePriority), (ConstTaskCenter::CenterSize{0, 0}));
}

}  // namespace
