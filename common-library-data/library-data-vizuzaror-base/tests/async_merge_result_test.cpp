/*
 * Checks that merge_result gives the outputs in list order, or the error that comes first in the
 * list, whatever order the inputs finish in. The helper `merge` opens one gate per round by
 * finishing rank, and a table of cases compares what it returns.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "async_test_support.hpp"
#include "vizuzaror_base/async/merge_result.hpp"

namespace {

using namespace async_test;

// Ranks must be distinct and run from 0 to the number of inputs less one; otherwise a gate stays
// shut or the merge is ready too early.
struct Input {
    bool fails;
    int finish_rank;  // the order in which the inputs become ready
};

// Runs merge_result over inputs that become ready one by one in their finishing order.
CrateResult<std::vector<int>> merge(const std::vector<Input>& inputs) {
    std::vector<std::shared_ptr<std::atomic<bool>>> gates;
    std::vector<BoxFuture<CrateResult<int>>> futures;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        gates.push_back(std::make_shared<std::atomic<bool>>(false));
        CrateResult<int> out =
            inputs[i].fails
                ? CrateResult<int>(std::unexpected(CrateError("error " + std::to_string(i))))
                : CrateResult<int>(static_cast<int>(i) * 10);
        futures.push_back(box_future(Manual<CrateResult<int>>(gates.back(), out)));
    }
    auto merged = TraitFutureJoinMerge03::merge_result(std::move(futures));
    Poller poller;
    for (int rank = 0; rank < static_cast<int>(inputs.size()); ++rank) {
        // Also holds after an input has failed: the merge waits for the others before it reports.
        EXPECT_TRUE(poller.poll(merged).is_pending());
        for (std::size_t i = 0; i < inputs.size(); ++i)
            if (inputs[i].finish_rank == rank) gates[i]->store(true);
    }
    auto out = poller.poll(merged);
    EXPECT_TRUE(out.is_ready());
    return out.take();
}

TEST(TraitFutureJoinMerge03, TheFirstErrorInListOrderWins) {
    struct Case {
        std::vector<Input> inputs;
        CrateResult<std::vector<int>> expected;
    };
    // In the third case input 2 fails before input 1, yet `error 1` wins by its position.
    const std::vector<Case> cases = {
        {{}, std::vector<int>{}},
        {{{false, 2}, {false, 0}, {false, 1}}, std::vector<int>{0, 10, 20}},
        {{{false, 0}, {true, 2}, {true, 1}}, std::unexpected(CrateError("error 1"))},
        {{{true, 1}, {false, 0}}, std::unexpected(CrateError("error 0"))},
    };
    for (const Case& c : cases) EXPECT_EQ(merge(c.inputs), c.expected);
}

}  // namespace
