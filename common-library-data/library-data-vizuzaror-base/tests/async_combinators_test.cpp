/*
 * Checks race, race_all, join and join_all by polling them by hand. Most inputs are Manual futures
 * tied to a shared flag, so a test chooses which of them are ready at each poll. Opening a gate is
 * a plain store that wakes nobody, so the tests poll again themselves.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "async_test_support.hpp"
#include "vizuzaror_base/async/join.hpp"
#include "vizuzaror_base/async/oneshot.hpp"
#include "vizuzaror_base/async/race.hpp"
#include "vizuzaror_base/async/task.hpp"

namespace {

using namespace async_test;

// The flag is shared so that a test can still open it after the future has moved into a
// combinator.
std::shared_ptr<std::atomic<bool>> gate(bool open) {
    return std::make_shared<std::atomic<bool>>(open);
}

TEST(AsyncRace, TheFirstPolledWinsATie) {
    auto race_both = race(Manual<int>(gate(true), 1), Manual<std::string>(gate(true), "two"));
    Poller poller;
    auto won = poller.poll(race_both);
    ASSERT_TRUE(won.is_ready());
    // Both inputs are ready at the first poll, so only their place decides.
    EXPECT_EQ(won.value().index(), 0u);
    EXPECT_EQ(std::get<0>(won.value()), 1);
}

TEST(AsyncRace, TheWinnerEndsTheRaceAndTheLosersAreDropped) {
    auto [loser_tx, loser_rx] = oneshot_channel<int>();
    auto open = gate(false);
    auto racing = race(std::move(loser_rx), Manual<std::string>(open, "late winner"));
    Poller poller;
    EXPECT_TRUE(poller.poll(racing).is_pending());
    open->store(true);
    auto won = poller.poll(racing);
    ASSERT_TRUE(won.is_ready());
    EXPECT_EQ(std::get<1>(won.value()), "late winner");
    // `racing` is still alive here, so the losing receiver was dropped when the race was won, not
    // when the race object goes.
    EXPECT_TRUE(loser_tx.is_closed());
}

TEST(AsyncRace, TwoOutputsOfOneTypeAreToldApartByTheWinnersPlace) {
    auto late = gate(false);
    auto racing = race(Manual<int>(late, 1), Manual<int>(gate(true), 2));
    Poller poller;
    auto won = poller.poll(racing);
    ASSERT_TRUE(won.is_ready());
    auto& raced = won.value();
    EXPECT_FALSE(raced.first_won());
    EXPECT_EQ(raced.second(), 2);
    // Asking for the loser's output throws instead of giving some default value.
    EXPECT_THROW((void)raced.first(), std::bad_variant_access);
    EXPECT_EQ(std::visit([](int value) { return value; }, raced), 2);
}

TEST(AsyncRace, RaceAllGivesTheFirstReadyOfTheListAndItsPosition) {
    std::vector<std::shared_ptr<std::atomic<bool>>> gates = {gate(false), gate(false), gate(false)};
    std::vector<Manual<int>> futures;
    for (int i = 0; i < 3; ++i) futures.emplace_back(gates[static_cast<std::size_t>(i)], i * 10);
    auto racing = race_all(std::move(futures));
    Poller poller;
    EXPECT_TRUE(poller.poll(racing).is_pending());
    // Two ready in one poll: the earlier in the list wins.
    gates[2]->store(true);
    gates[1]->store(true);
    auto won = poller.poll(racing);
    ASSERT_TRUE(won.is_ready());
    // Position 1 carries the output 1 * 10; gate 2 was opened first, but that does not count.
    EXPECT_EQ(won.value(), (std::pair<std::size_t, int>{1, 10}));

    // An empty list has nothing that could win, so its race stays pending.
    auto none = race_all(std::vector<Manual<int>>{});
    EXPECT_TRUE(poller.poll(none).is_pending());
}

// Gives join an input whose output is void.
Task<void> nothing() { co_return; }

TEST(AsyncJoin, GivesEveryOutputAtItsPosition) {
    auto [tx, rx] = oneshot_channel<int>();
    auto open = gate(false);
    auto both = join(std::move(rx), Manual<std::string>(open, "b"), nothing());
    Poller poller;
    EXPECT_TRUE(poller.poll(both).is_pending());
    ASSERT_TRUE(tx.send(1).has_value());
    // The first output has arrived but must be kept until the gated input is ready too.
    EXPECT_TRUE(poller.poll(both).is_pending());
    open->store(true);
    auto out = poller.poll(both);
    ASSERT_TRUE(out.is_ready());
    // A receiver's output is itself a result, hence the second value().
    EXPECT_EQ(std::get<0>(out.value()).value(), 1);
    EXPECT_EQ(std::get<1>(out.value()), "b");
}

TEST(AsyncJoin, JoinAllKeepsTheOrderOfTheList) {
    std::vector<std::shared_ptr<std::atomic<bool>>> gates = {gate(false), gate(false), gate(false)};
    std::vector<Manual<int>> futures;
    for (int i = 0; i < 3; ++i) futures.emplace_back(gates[static_cast<std::size_t>(i)], i * 10);
    auto all = join_all(std::move(futures));
    Poller poller;
    // The last input finishes first, then the first one; the join stays pending while gate 1 is
    // closed.
    for (int opened : {2, 0}) {
        gates[static_cast<std::size_t>(opened)]->store(true);
        EXPECT_TRUE(poller.poll(all).is_pending());
    }
    gates[1]->store(true);
    auto out = poller.poll(all);
    ASSERT_TRUE(out.is_ready());
    // The inputs finished in the order 2, 0, 1, yet the outputs follow the list.
    EXPECT_EQ(out.value(), (std::vector<int>{0, 10, 20}));

    // Unlike race_all, an empty join is ready at once.
    auto none = join_all(std::vector<Manual<int>>{});
    EXPECT_TRUE(poller.poll(none).value().empty());
}

}  // namespace
