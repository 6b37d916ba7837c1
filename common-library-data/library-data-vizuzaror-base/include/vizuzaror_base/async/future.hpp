#pragma once
// What a future is: anything with `poll(Context&)` answering a Poll. Futures are lazy (nothing
// happens before the first poll) and are cancelled by destroying them.

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "vizuzaror_base/async/poll.hpp"
#include "vizuzaror_base/async/waker.hpp"

namespace vizuzaror_base {

template <class P>
struct IsPoll : std::false_type {};
template <class T>
struct IsPoll<Poll<T>> : std::true_type {};

template <class F>
concept Future = requires(F& future, Context& cx) {
    { future.poll(cx) };
} && IsPoll<decltype(std::declval<F&>().poll(std::declval<Context&>()))>::value;

template <Future F>
using FutureOutput = typename decltype(std::declval<F&>().poll(std::declval<Context&>()))::Output;

// The value form of an output, for tuples and variants of outputs: void becomes std::monostate.
template <class T>
using ValueOf = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

// Polls once and gives the output in value form when ready.
template <Future F>
std::optional<ValueOf<FutureOutput<F>>> poll_value(F& future, Context& cx) {
    auto poll = future.poll(cx);
    if (poll.is_pending()) return std::nullopt;
    if constexpr (std::is_void_v<FutureOutput<F>>) {
        return std::monostate{};
    } else {
        return poll.take();
    }
}

}  // namespace vizuzaror_base
