// The packing solver's worked layouts, driven to completion on the test thread, and the answer
// store's limit cases.

#include "radeviva_image_matrix/rectangle_question.hpp"

#include <gtest/gtest.h>

#include "vizuzaror_base/async/park_on_future.hpp"

namespace {

using namespace radeviva_image_matrix;

RectangleBox question_box(std::uint64_t w, std::uint64_t h, std::uint64_t ident) {
    return {pack_point(w, h), ident};
}

// The search is asynchronous; this blocks the test thread until it has finished and hands back its
// result or error.
CrateResult<ContainerRectangle> solve(std::vector<RectangleBox> boxes) {
    return vizuzaror_base::park_on_future(
        RectangleQuestion::solve(RectangleQuestion::from_rectangle_box(std::move(boxes))));
}

// ident -> origin of every placed question_box.
std::map<std::uint64_t, PackPoint> origins(const ContainerRectangle& c) {
    std::map<std::uint64_t, PackPoint> out;
    // An emplace would silently skip a repeated identifier, but placed boxes with equal
    // identifiers cannot share a set, so no box is lost here.
    for (const auto& p : c.rectangle_box_placed_set) out.emplace(p.rectangle_box.ident, p.origin);
    return out;
}

TEST(PackingSolver, WorkedLayouts) {
    // Having nothing to pack is a success and gives the untouched default container, unlike boxes
    // that cannot be placed.
    auto none = solve({});
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, ContainerRectangle{});

    auto one = solve({question_box(5, 3, 9)});
    ASSERT_TRUE(one);
    EXPECT_EQ(origins(*one), (std::map<std::uint64_t, PackPoint>{{9, pack_point(0, 0)}}));
    EXPECT_EQ(one->rectangle_box_placed_set.begin()->right_bottom, pack_point(4, 2));

    // Among equal boxes the highest identifier is placed first: of four 4 x 4 boxes, 3 gets (0, 0)
    // and 0 gets the last corner (4, 4). With different sizes the larger box leads, so 4 x 4
    // precedes 2 x 2 despite its lower identifier.
    const struct {
        std::vector<RectangleBox> boxes;
        PackPoint edge;
        std::uint64_t cost;
        std::map<std::uint64_t, PackPoint> at;
    } cases[] = {
        {{question_box(4, 4, 0), question_box(4, 4, 1)},
         pack_point(8, 4),
         144,
         {{1, pack_point(0, 0)}, {0, pack_point(4, 0)}}},
        {{question_box(4, 4, 0), question_box(2, 2, 1)},
         pack_point(6, 4),
         150,
         {{0, pack_point(0, 0)}, {1, pack_point(4, 0)}}},
        {{question_box(4, 4, 0), question_box(4, 4, 1), question_box(4, 4, 2),
          question_box(4, 4, 3)},
         pack_point(8, 8),
         102,
         {{3, pack_point(0, 0)},
          {2, pack_point(4, 0)},
          {1, pack_point(0, 4)},
          {0, pack_point(4, 4)}}},
    };
    for (const auto& c : cases) {
        auto packed = solve(c.boxes);
        ASSERT_TRUE(packed) << packed.error().detailed();
        EXPECT_EQ(*packed->edge_size(), c.edge);
        EXPECT_EQ(packed->cost_rate, c.cost);
        EXPECT_EQ(origins(*packed), c.at);
    }
}

TEST(PackingSolver, BoxesThatNeverFitLeaveNoAnswer) {
    // A box without width yields no candidate, so the search ends with no finished container. The
    // error then holds two elements, the reason first and the failed unwrap after it; their count
    // is asserted before they are indexed.
    auto flat = solve({question_box(0, 3, 1)});
    ASSERT_FALSE(flat);
    ASSERT_EQ(flat.error().size(), 2u);
    EXPECT_TRUE(flat.error().elements()[0]->debug_text(false).ends_with(", best answer empty"));
    EXPECT_TRUE(flat.error().elements()[1]->debug_text(false).ends_with(
        ", Option<ContainerRectangle> value_unwrap_position is empty"));
}

ContainerRectangle answer(std::uint64_t cost, std::uint64_t max_edge, std::uint64_t ident) {
    ContainerRectangle c = ContainerRectangle{}.insert_rectangle_box(question_box(1, 1, ident))[0];
    // Cost and edge are overwritten after the insertion because inserting computes them itself.
    // The identifier keeps answers with equal numbers distinct.
    c.cost_rate = cost;
    c.max_edge = max_edge;
    return c;
}

TEST(PackingSolver, AnswerStoreLimit) {
    AnswerContainer store;
    for (const std::uint64_t cost : {120, 130, 140})
        EXPECT_EQ(store.insert_answer_mut(answer(cost, 10, cost)), true);
    // This answer ties with the worst stored cost of 140 but has the longer edge, so it is turned
    // away and the store keeps its 3 entries.
    EXPECT_EQ(store.insert_answer_mut(answer(140, 11, 7)), false);
    EXPECT_EQ(store.answer_set.size(), 3u);
    // A cost of 135 beats the stored worst of 140, so the answer is added and the store grows to
    // 4.
    EXPECT_EQ(store.insert_answer_mut(answer(135, 10, 8)), true);
    EXPECT_EQ(store.answer_set.size(), 4u);
    // The return value tells only whether the new answer was accepted. This refused call also
    // shrinks the store from 4 entries to 3, while the best answer, 120, stays.
    EXPECT_EQ(store.insert_answer_mut(answer(500, 10, 9)), false);
    EXPECT_EQ(store.answer_set.size(), 3u);
    EXPECT_EQ(store.best_answer()->cost_rate, 120u);

    // With a limit of 0 and no entries there is no worst answer to compare with, so the call
    // returns an error instead of false.
    AnswerContainer closed{0, {}};
    auto refused = closed.insert_answer_mut(answer(1, 1, 1));
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().elements().back()->debug_text(false).ends_with(
        "Option<&ContainerRectangle> value_unwrap_position is empty"));
}

}  // namespace
