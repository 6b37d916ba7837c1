#pragma once
// The packing solver: a best-first search over partly packed containers. A question is a
// container with the boxes still to place (longest placed first); the search expands the
// smallest queued question by placing its next box at every free corner where it fits, and
// ends at the first container that holds every box. The queue and the answer store of a run
// are each behind an asynchronous read-write lock, held for one operation at a time.

#include <compare>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "radeviva_image_matrix/rectangle_packing_struct.hpp"
#include "vizuzaror_base/async/task.hpp"

namespace radeviva_image_matrix {

// The complete containers found, the best first.
struct AnswerContainer {
    std::uint64_t answer_limit = 3;
    std::set<ContainerRectangle> answer_set;

    std::optional<ContainerRectangle> best_answer() const;
    // Trims the set to the limit, then keeps the answer when there is room or when it beats
    // the last kept one on (cost_rate, max_edge, min_edge).
    CrateResult<bool> insert_answer_mut(ContainerRectangle answer);
};

struct RectangleQuestion {
    static constexpr std::string_view kLogTarget =
        "crate_radeviva_component_image_matrix::common::crossed_shared_radeviva_component_image_"
        "matrix::rectangle_packing_struct::rectangle_question";
    // A run whose queue would pass this many questions ends with an error instead of
    // exhausting memory.
    static constexpr std::size_t kQuestionCap = 100000;

    std::vector<RectangleBox> idle_box_vec;  // ascending by the longer side; the next is the last
    ContainerRectangle container;

    // The boxes sorted stably by their longer side, on the default container.
    static RectangleQuestion from_rectangle_box(std::vector<RectangleBox> boxes);
    std::optional<RectangleBox> pick_idle_box_mut();
    // The packed container of every box, or the error that ended the search.
    static vizuzaror_base::Task<CrateResult<ContainerRectangle>> solve(RectangleQuestion question);

    friend bool operator==(const RectangleQuestion& a, const RectangleQuestion& b) {
        return (a <=> b) == 0;
    }
    friend std::strong_ordering operator<=>(const RectangleQuestion& a, const RectangleQuestion& b);
};

}  // namespace radeviva_image_matrix
