// The event channel in the test's process: answers taken once, events without an answer name,
// and out-events that keep no answer observer.

#include "tool_base/event_channel.hpp"

#include <gtest/gtest.h>

#include <array>

#include "session_bus.hpp"
#include "tool_base/main_loop.hpp"

using tool_base::EventNotification;
using tool_base::MainLoop;

namespace {

// The channel under test: event "ask" for process "p" travels as "channel.test.p.ask".
struct Traits {
    static constexpr std::string_view prefix = "channel.test.";
    static constexpr std::array<std::string_view, 2> inEvents{"ask", "tell"};
    static constexpr std::array<std::string_view, 1> outEvents{"onNews"};
    static constexpr bool relayRecords = false;
};
using Events = tool_base::EventChannel<Traits>;

void run_until_stopped() {
    // An upper bound, so that a lost notification shows up as failed expectations instead of a
    // hanging test.
    MainLoop::shared().after(std::chrono::seconds(20), [] { MainLoop::shared().stop(); });
    MainLoop::shared().run();
}

}  // namespace

TEST(ToolEventChannel, TwoReceiversAnswerAndTheSendersCallbackRunsOnce) {
    bus_test::SessionBus bus;
    int handled = 0, answers = 0;
    // Two receivers for the same event make two answers arrive for one send.
    for (const char* reply : {"one", "two"})
        ASSERT_TRUE(Events::answerEvent("p", "ask", [&, reply](EventNotification& event) {
            ++handled;
            EXPECT_EQ(event.getField("data"), "question");
            event.answer(reply);
            event.answer("again");  // a second answer of one wrapper posts nothing
        }));
    std::optional<std::string> answer;
    ASSERT_TRUE(Events::sendEvent("p", "ask", "question", [&](EventNotification& reply) {
        // Counted to show that the second answer no longer reaches the callback.
        ++answers;
        answer = reply.getField("data");
        // A marker that comes after both answers ends the run.
        ASSERT_TRUE(distributed_notifications::NotificationCenter::defaultCenter().postNotification(
            "end", {}));
    }));
    ASSERT_TRUE(distributed_notifications::NotificationCenter::defaultCenter().addObserver(
        "end", [](const distributed_notifications::Notification&) { MainLoop::shared().stop(); }));
    run_until_stopped();
    EXPECT_EQ(handled, 2);
    EXPECT_EQ(answers, 1);
    // Either answer may arrive first, so the test does not depend on the order of the receivers.
    EXPECT_TRUE(answer == "one" || answer == "two");
}

TEST(ToolEventChannel, AnEventWithoutAnswerNameIsHandledAndItsAnswerNotPosted) {
    bus_test::SessionBus bus;
    auto& center = distributed_notifications::NotificationCenter::defaultCenter();
    int handled = 0, answered = 0;
    ASSERT_TRUE(Events::answerEvent("p", "tell", [&](EventNotification& event) {
        ++handled;
        // The event is posted below as a bare notification with a data field only, so there is no
        // name to answer to.
        EXPECT_EQ(event.getField("responseIdentifier"), std::nullopt);
        event.answer("ignored");
        // The wrapper counts as answered although nothing was posted.
        EXPECT_TRUE(event.isAnswered());
    }));
    ASSERT_TRUE(
        center.addObserver("channel.test.p.tell.response.x", [&](const auto&) { ++answered; }));
    ASSERT_TRUE(center.addObserver("end", [](const auto&) { MainLoop::shared().stop(); }));
    ASSERT_TRUE(center.postNotification("channel.test.p.tell", {{"data", "x"}}));
    // Posted after the event on the same connection, so the event has been handled by the time
    // this stops the loop.
    ASSERT_TRUE(center.postNotification("end", {}));
    run_until_stopped();
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(answered, 0);
    EXPECT_EQ(tool_base::asCommaSeparatedList(Traits::inEvents), "ask, tell");
    EXPECT_EQ(tool_base::channel::event_name(Events::description(), "p", "onNews"),
              "channel.test.p.onNews");
}

// Compares sends with and without an answer callback on a bus where leftover match rules soon run
// out.
TEST(ToolEventChannel, OutEventsKeepNoAnswerObserverWhereUnansweredEventsWould) {
    // A bus that allows each connection 40 match rules.
    auto bus = bus_test::SessionBus::with_match_rule_limit(40);
    // 200 sends are five times the limit, so keeping even one rule for each would make this loop
    // fail.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(Events::sendEvent("p", "onNews", std::to_string(i))) << i;
    // With an answer callback each unanswered event keeps its observer and its rule.
    std::optional<int> refused;
    // Stops at the first refusal and keeps its index, which equals the number of sends accepted
    // before it.
    for (int i = 0; i < 200 && !refused; ++i)
        if (!Events::sendEvent("p", "ask", std::nullopt, [](EventNotification&) {})) refused = i;
    ASSERT_TRUE(refused.has_value());
    // At most 40 sends can get a rule, so index 40 is the latest possible refusal; rules the
    // connection already holds make it come earlier.
    EXPECT_LE(*refused, 40);
}
