// The store of complete containers.

#include <source_location>
#include <tuple>

#include "radeviva_image_matrix/rectangle_question.hpp"
#include "vizuzaror_base/errors/option_result.hpp"

namespace radeviva_image_matrix {

// Keeps complete containers in sorted order, the best first and the worst last. While there is
// room every answer is taken; after that a new one has to beat the last.
std::optional<ContainerRectangle> AnswerContainer::best_answer() const {
    if (answer_set.empty()) return std::nullopt;
    return *answer_set.begin();
}

CrateResult<bool> AnswerContainer::insert_answer_mut(ContainerRectangle answer) {
    while (answer_set.size() > answer_limit) answer_set.erase(std::prev(answer_set.end()));
    if (answer_set.size() < answer_limit) {
        answer_set.insert(std::move(answer));
        return true;
    }
    // Reached only when answer_limit is 0.
    if (answer_set.empty()) {
        return std::unexpected(vizuzaror_base::option_empty_error("Option<&ContainerRectangle>",
                                                                  std::source_location::current()));
    }
    const ContainerRectangle& last = *std::prev(answer_set.end());
    // The grade plays no part in this test, and a tie is refused.
    if (std::tie(answer.cost_rate, answer.max_edge, answer.min_edge) <
        std::tie(last.cost_rate, last.max_edge, last.min_edge)) {
        // This can leave the set one above the limit until the next call trims the worst.
        answer_set.insert(std::move(answer));
        return true;
    }
    return false;
}

}  // namespace radeviva_image_matrix
