/*
 * Checks ClosureWrapper, a shared slot that holds one replaceable callback. The tests register
 * callbacks through a const handle, call them with a Record and compare the answers or errors.
 * They also follow ownership, through a counted token in the input and a weak pointer to a
 * callback, and use two latches to replace a callback in the middle of a call.
 */
#include "vizuzaror_base/registry/closure_wrapper.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

namespace {

using vizuzaror_base::ClosureWrapper;
using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;

// The token lets a test count how many copies of the input are still alive after a call.
struct Record {
    static constexpr std::string_view kFullTypeName = "closure_test::record::Record";
    std::string text;
    std::shared_ptr<int> token;
};

// Input Record, output a result of a number.
using IntSlot = ClosureWrapper<Record, CrateResult<int>>;

// Fails the build, not a test, if the wrapper stops fitting the concept.
static_assert(vizuzaror_base::TraitExternAtomicClosure<IntSlot>);

IntSlot::Callback returning(int value) {
    return std::make_shared<std::function<CrateResult<int>(Record)>>(
        [value](Record) { return value; });
}

}  // namespace

namespace vizuzaror_base {
// The output type has no member that could carry a name as Record does, so its name is supplied
// here. A specialization must be declared in a namespace that encloses the template, which is why
// the unnamed namespace is closed around it.
template <>
struct TypeNameOf<CrateResult<int>> {
    static std::string full_name() { return "core::result::Result<i32, CrateError>"; }
};
}  // namespace vizuzaror_base

namespace {

TEST(ClosureWrapper, EmptySlotGivesTheEmptySlotErrorAndReleasesTheInput) {
    const IntSlot slot;
    auto token = std::make_shared<int>(0);
    const auto result = slot.closure_call(Record{"x", token});
    // The Record held a second reference to the token; a count of 1 shows it was destroyed even
    // though no callback took it.
    EXPECT_EQ(token.use_count(), 1);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().size(), 1u);
    EXPECT_THAT(result.error().compact(), testing::HasSubstr(", pointer is null: "));
    EXPECT_EQ(slot.closure().error(), result.error());
    EXPECT_FALSE(slot.closure().has_value());
}

TEST(ClosureWrapper, TheLastRegisteredCallbackAnswersAndTheOldOneIsReleased) {
    const IntSlot slot;
    auto first = returning(1);
    // A weak pointer watches the callback without keeping it alive. The shared one is moved into
    // the slot below, so the test holds no owner of its own.
    const std::weak_ptr<std::function<CrateResult<int>(Record)>> first_watch = first;
    slot.closure_register(std::move(first));
    EXPECT_EQ(slot.closure_call(Record{}).value(), 1);
    // A callback read before a replacement keeps calling the old one.
    auto taken = slot.closure().value();
    slot.closure_register(returning(2));
    EXPECT_EQ(slot.closure_call(Record{}).value(), 2);
    EXPECT_EQ((*taken)(Record{}).value(), 1);
    // The slot has let go of the first callback by now, and only taken keeps it alive. Once that
    // is reset the callback must be gone, which shows that the slot keeps no old ones.
    EXPECT_FALSE(first_watch.expired());
    taken.reset();
    EXPECT_TRUE(first_watch.expired());
    // Copies of the handle share the slot.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is under test.
    const IntSlot copy = slot;
    // The new callback is registered through the copy and called through the original.
    copy.closure_register(returning(3));
    EXPECT_EQ(slot.closure_call(Record{}).value(), 3);
}

TEST(ClosureWrapper, FromClosureSyncHoldsTheCallbackAndErrorsPassUnchanged) {
    // An error with two entries, so that a wrapper adding or dropping an entry on the way would be
    // noticed.
    const CrateError own = CrateError::from_str("callback says no").str_back("second");
    const auto slot =
        IntSlot::from_closure_sync(std::make_shared<std::function<CrateResult<int>(Record)>>(
            [own](const Record& r) -> CrateResult<int> {
                if (r.text == "fail") return std::unexpected(own);
                return static_cast<int>(r.text.size());
            }));
    EXPECT_EQ(slot.closure_call(Record{"abc", nullptr}).value(), 3);
    EXPECT_EQ(slot.closure_call(Record{"fail", nullptr}).error(), own);
}

TEST(ClosureWrapper, ACallbackMayReplaceItselfWhileItRuns) {
    const IntSlot slot;
    // The callback holds a copy of the handle to the slot that owns it, a cycle that ends when it
    // replaces itself. The running call has to keep the old callback alive until it returns 10;
    // the next call then gets 20.
    slot.closure_register(std::make_shared<std::function<CrateResult<int>(Record)>>([slot](Record) {
        slot.closure_register(returning(20));
        return CrateResult<int>(10);
    }));
    EXPECT_EQ(slot.closure_call(Record{}).value(), 10);
    EXPECT_EQ(slot.closure_call(Record{}).value(), 20);
}

TEST(ClosureWrapper, ACallRunningDuringARegistrationFinishesWithTheOldCallback) {
    const IntSlot slot;
    std::latch entered(1);
    std::latch replaced(1);
    slot.closure_register(std::make_shared<std::function<CrateResult<int>(Record)>>([&](Record) {
        entered.count_down();
        replaced.wait();
        return CrateResult<int>(1);
    }));
    CrateResult<int> running_result;
    std::thread running([&] { running_result = slot.closure_call(Record{}); });
    // Waiting here makes sure the call has already entered the old callback. The registration must
    // then return while that callback is still blocked; if a call held a lock while running, this
    // would hang.
    entered.wait();
    slot.closure_register(returning(2));
    replaced.count_down();
    // The join comes before running_result is read, as the other thread writes it.
    running.join();
    EXPECT_EQ(running_result.value(), 1);
    EXPECT_EQ(slot.closure_call(Record{}).value(), 2);
}

TEST(ClosureWrapper, ANullOrEmptyCallbackReadsAsAnEmptySlot) {
    const IntSlot slot;
    slot.closure_register(nullptr);
    EXPECT_THAT(slot.closure_call(Record{}).error().compact(),
                testing::HasSubstr("pointer is null: "));
    // This pointer is not null, but the function it points to is empty and would throw when
    // called.
    slot.closure_register(std::make_shared<std::function<CrateResult<int>(Record)>>());
    EXPECT_THAT(slot.closure_call(Record{}).error().compact(),
                testing::HasSubstr("pointer is null: "));
}

}  // namespace
