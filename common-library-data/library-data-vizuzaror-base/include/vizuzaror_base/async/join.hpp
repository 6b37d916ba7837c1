#pragma once
// join: waits for several futures together inside one task and gives all outputs, each at the
// position of its future. Each poll polls the unfinished futures in order; a finished one is
// destroyed at once. join_all does the same for a list of futures of one type.

#include <cstddef>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "vizuzaror_base/async/future.hpp"

namespace vizuzaror_base {

template <Future... F>
class [[nodiscard]] Join {
  public:
    using Output = std::tuple<ValueOf<FutureOutput<F>>...>;

    explicit Join(F... futures) : futures_(std::move(futures)...) {}

    Poll<Output> poll(Context& cx) {
        if (!poll_all(cx, std::index_sequence_for<F...>{})) return kPending;
        return std::apply([](auto&... out) { return Output(std::move(*out)...); }, outputs_);
    }

  private:
    template <std::size_t... I>
    bool poll_all(Context& cx, std::index_sequence<I...>) {
        // Every future is polled, also after one of them is still pending.
        bool ready = true;
        ((ready = poll_one<I>(cx) && ready), ...);
        return ready;
    }

    template <std::size_t I>
    bool poll_one(Context& cx) {
        auto& output = std::get<I>(outputs_);
        if (output) return true;
        auto& future = std::get<I>(futures_);
        auto value = poll_value(*future, cx);
        if (!value) return false;
        output.emplace(std::move(*value));
        future.reset();
        return true;
    }

    std::tuple<std::optional<F>...> futures_;
    std::tuple<std::optional<ValueOf<FutureOutput<F>>>...> outputs_;
};

template <class... F>
Join<std::decay_t<F>...> join(F&&... futures) {
    return Join<std::decay_t<F>...>(std::forward<F>(futures)...);
}

template <Future F>
class [[nodiscard]] JoinAll {
  public:
    using Output = std::vector<ValueOf<FutureOutput<F>>>;

    explicit JoinAll(std::vector<F> futures) : outputs_(futures.size()) {
        futures_.reserve(futures.size());
        for (F& f : futures) futures_.emplace_back(std::move(f));
    }

    Poll<Output> poll(Context& cx) {
        bool all = true;
        for (std::size_t i = 0; i < futures_.size(); ++i) {
            if (outputs_[i]) continue;
            auto value = poll_value(*futures_[i], cx);
            if (value) {
                outputs_[i].emplace(std::move(*value));
                futures_[i].reset();
            } else {
                all = false;
            }
        }
        if (!all) return kPending;
        Output out;
        out.reserve(outputs_.size());
        for (auto& o : outputs_) out.push_back(std::move(*o));
        return out;
    }

  private:
    std::vector<std::optional<F>> futures_;
    std::vector<std::optional<ValueOf<FutureOutput<F>>>> outputs_;
};

template <Future F>
JoinAll<F> join_all(std::vector<F> futures) {
    return JoinAll<F>(std::move(futures));
}

}  // namespace vizuzaror_base
