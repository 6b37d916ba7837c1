// Questions, their order, and the search run with its one worker awaited in place.

#include "radeviva_image_matrix/rectangle_question.hpp"

#include <algorithm>
#include <memory>
#include <source_location>

#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"

namespace radeviva_image_matrix {

namespace {

using vizuzaror_base::AsyncRwLock;
using vizuzaror_base::Task;
using Queue = std::shared_ptr<AsyncRwLock<std::set<RectangleQuestion>>>;
using Store = std::shared_ptr<AsyncRwLock<AnswerContainer>>;

CrateError queue_full() {
    return VIZ_ERR("question queue passes its cap of " +
                   std::to_string(RectangleQuestion::kQuestionCap) + " questions");
}

// One expansion: the answer when the question holds no box to place, else its candidates
// queued (or pruned against a best answer).
Task<CrateResult<std::optional<ContainerRectangle>>> solve_once(RectangleQuestion question,
                                                                Queue queue, Store store) {
    // This removes the box from question itself, so the idle_box_vec queued with each candidate
    // below no longer holds it.
    const std::optional<RectangleBox> box = question.pick_idle_box_mut();
    if (!box) co_return std::optional<ContainerRectangle>(std::move(question.container));
    for (ContainerRectangle& candidate : question.container.insert_rectangle_box(*box)) {
        std::optional<ContainerRectangle> best;
        {
            // The read guard ends with this block, so the store is not locked while the queue's
            // write lock is awaited.
            auto guard = co_await store->read();
            best = guard->best_answer();
        }
        if (best) {
            auto best_edge = best->max_edge_size();
            if (!best_edge) co_return std::unexpected(std::move(best_edge.error()));
            auto edge = candidate.max_edge_size();
            if (!edge) co_return std::unexpected(std::move(edge.error()));
            // Only a strictly longer edge is dropped; a candidate that equals the best answer is
            // still queued.
            if (*best_edge < *edge) continue;
        }
        auto guard = co_await queue->write();
        // Tested before the insert, so the queue does not grow past the cap. The error goes up
        // through solve_inner and ends the whole search.
        if (guard->size() >= RectangleQuestion::kQuestionCap)
            co_return std::unexpected(queue_full());
        // The remaining boxes are copied for each candidate, while the candidate itself is moved.
        // An equal question already in the set absorbs the new one.
        guard->insert(RectangleQuestion{question.idle_box_vec, std::move(candidate)});
    }
    co_return std::optional<ContainerRectangle>();
}

// Takes the lowest question, expands it and stores any finished container, until the store reports
// a best answer or the queue runs dry. An empty queue counts as a normal end here; solve turns a
// missing answer into an error.
Task<CrateResult<void>> solve_inner(Queue queue, Store store) {
    for (;;) {
        std::optional<RectangleQuestion> question;
        {
            // The queue guard must end before solve_once is awaited, because solve_once asks for
            // the same queue's write lock.
            auto guard = co_await queue->write();
            // Set elements are const, so extract takes the node out and lets the question be moved
            // instead of copied. begin() is the lowest question in the order defined at the end of
            // this file.
            if (!guard->empty()) question = std::move(guard->extract(guard->begin()).value());
        }
        if (!question) co_return CrateResult<void>{};
        auto answer = co_await solve_once(std::move(*question), queue, store);
        if (!answer) co_return std::unexpected(std::move(answer.error()));
        if (*answer) {
            auto guard = co_await store->write();
            auto inserted = guard->insert_answer_mut(std::move(**answer));
            if (!inserted) co_return std::unexpected(std::move(inserted.error()));
        }
        // Checked after every expansion; the write guard from the insert has already ended, so
        // this read does not wait on it.
        bool done = false;
        {
            auto guard = co_await store->read();
            done = guard->best_answer().has_value();
        }
        if (done) co_return CrateResult<void>{};
    }
}

}  // namespace

// Sorts the boxes by longer edge, shortest first. As pick_idle_box_mut takes from the back, the
// box with the longest edge is placed first: edges 10, 30, 20 become 10, 20, 30 and the 30 goes
// first. A box whose edge cannot be read is logged and kept under the key kUnset.
RectangleQuestion RectangleQuestion::from_rectangle_box(std::vector<RectangleBox> boxes) {
    std::vector<std::pair<std::uint64_t, RectangleBox>> keyed;
    keyed.reserve(boxes.size());
    for (RectangleBox& b : boxes) {
        auto key = b.max_edge_size();
        if (!key)
            VIZ_LOG_AT(::vizuzaror_base::LogLevel::Error, kLogTarget, "{}", key.error().detailed());
        keyed.emplace_back(key ? *key : ContainerRectangle::kUnset, std::move(b));
    }
    // Only the key is compared, so boxes with equal edges keep their input order, and the later
    // one is picked first.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    RectangleQuestion out;
    for (auto& [key, b] : keyed) out.idle_box_vec.push_back(std::move(b));
    return out;
}

// Popping the back shifts no other box; nullopt tells solve_once that the container is complete.
std::optional<RectangleBox> RectangleQuestion::pick_idle_box_mut() {
    if (idle_box_vec.empty()) return std::nullopt;
    RectangleBox last = std::move(idle_box_vec.back());
    idle_box_vec.pop_back();
    return last;
}

// Seeds the queue with the one starting question, runs the worker to its end and only then reads
// the store. An error from the worker is returned before any stored answer is looked at.
Task<CrateResult<ContainerRectangle>> RectangleQuestion::solve(RectangleQuestion question) {
    auto queue = std::make_shared<AsyncRwLock<std::set<RectangleQuestion>>>();
    {
        auto guard = co_await queue->write();
        guard->insert(std::move(question));
    }
    auto store = std::make_shared<AsyncRwLock<AnswerContainer>>(AnswerContainer{3, {}});
    auto worked = co_await solve_inner(queue, store);
    if (!worked) co_return std::unexpected(std::move(worked.error()));
    std::optional<ContainerRectangle> best;
    {
        auto guard = co_await store->read();
        best = guard->best_answer();
    }
    // No best answer is possible even after a clean run, for instance when the queue ran empty
    // first; that case becomes the error below.
    if (best) co_return std::move(*best);
    co_return std::unexpected(
        CrateError::from_str(VIZ_POS_MSG("best answer empty"))
            .str_back(vizuzaror_base::option_empty_text("Option<ContainerRectangle>")));
}

// Decides which question is expanded next: the container is compared first, then the idle boxes
// from the front. Questions equal in both share one entry in the queue.
std::strong_ordering operator<=>(const RectangleQuestion& a, const RectangleQuestion& b) {
    if (auto c = a.container <=> b.container; c != 0) return c;
    return std::lexicographical_compare_three_way(a.idle_box_vec.begin(), a.idle_box_vec.end(),
                                                  b.idle_box_vec.begin(), b.idle_box_vec.end());
}

}  // namespace radeviva_image_matrix
