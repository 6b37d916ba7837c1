#pragma once
// race: the first of several futures to be ready gives the output, as the variant alternative of
// its place in the call (a `Raced`, which names the winner of a two-way race when both outputs
// share a type). On every poll the futures are polled in order, so the first one polled wins a
// tie. The others are destroyed as soon as one is ready, which cancels them. race_all does the
// same for a list of futures of one type and gives the winner's position with its output; an
// empty list is never ready.

#include <cstddef>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "vizuzaror_base/async/future.hpp"

namespace vizuzaror_base {

// The output of a race: the winner's output, held as the alternative of its place in the call,
// so that std::visit, std::get_if and std::holds_alternative read it by type. Outputs of the
// same type (an operation and its time limit, both a result) are told apart by the winner's
// place: first_won(), then first() or second(), which throw std::bad_variant_access for the
// loser.
template <class... T>
class Raced : public std::variant<T...> {
  public:
    using std::variant<T...>::variant;

    [[nodiscard]] bool first_won() const noexcept { return this->index() == kFirst; }
    auto& first() { return std::get<kFirst>(static_cast<std::variant<T...>&>(*this)); }
    auto& second() { return std::get<kSecond>(static_cast<std::variant<T...>&>(*this)); }

  private:
    static constexpr std::size_t kFirst = 0;
    static constexpr std::size_t kSecond = 1;
};

template <Future... F>
class [[nodiscard]] Race {
  public:
    using Output = Raced<ValueOf<FutureOutput<F>>...>;

    explicit Race(F... futures) : futures_(std::move(futures)...) {}

    Poll<Output> poll(Context& cx) {
        std::optional<Output> output;
        poll_in_order(cx, output, std::index_sequence_for<F...>{});
        if (!output) return kPending;
        std::apply([](auto&... future) { (future.reset(), ...); }, futures_);
        return std::move(*output);
    }

  private:
    template <std::size_t... I>
    void poll_in_order(Context& cx, std::optional<Output>& output, std::index_sequence<I...>) {
        (void)((poll_one<I>(cx, output)) || ...);
    }

    template <std::size_t I>
    bool poll_one(Context& cx, std::optional<Output>& output) {
        auto value = poll_value(*std::get<I>(futures_), cx);
        if (!value) return false;
        output.emplace(std::in_place_index<I>, std::move(*value));
        return true;
    }

    std::tuple<std::optional<F>...> futures_;
};

template <class... F>
Race<std::decay_t<F>...> race(F&&... futures) {
    return Race<std::decay_t<F>...>(std::forward<F>(futures)...);
}

template <Future F>
class [[nodiscard]] RaceAll {
  public:
    using Output = std::pair<std::size_t, ValueOf<FutureOutput<F>>>;

    explicit RaceAll(std::vector<F> futures) {
        futures_.reserve(futures.size());
        for (F& f : futures) futures_.emplace_back(std::move(f));
    }

    Poll<Output> poll(Context& cx) {
        for (std::size_t i = 0; i < futures_.size(); ++i) {
            auto value = poll_value(*futures_[i], cx);
            if (!value) continue;
            Output output{i, std::move(*value)};
            futures_.clear();
            return output;
        }
        return kPending;
    }

  private:
    std::vector<std::optional<F>> futures_;
};

template <Future F>
RaceAll<F> race_all(std::vector<F> futures) {
    return RaceAll<F>(std::move(futures));
}

}  // namespace vizuzaror_base
