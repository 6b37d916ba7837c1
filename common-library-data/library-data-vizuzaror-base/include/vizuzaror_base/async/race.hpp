#pragma once
// race: the first of several futures to be ready gives the output, as the variant alternative of
// its position. On every poll the futures are polled in order, so the first one polled wins a
// tie. The others are destroyed as soon as one is ready, which cancels them.

#include <cstddef>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "vizuzaror_base/async/future.hpp"

namespace vizuzaror_base {

template <Future... F>
class [[nodiscard]] Race {
  public:
    using Output = std::variant<ValueOf<FutureOutput<F>>...>;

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

}  // namespace vizuzaror_base
