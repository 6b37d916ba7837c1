#pragma once
// The asynchronous form of the replaceable callback slot: the slot's callable answers with an
// owned future of its result, and a call hands the caller a future that yields that result or
// the error of an empty slot. A call keeps the future of the callable that was in the slot when
// it started, so a replacement meanwhile affects only later calls.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/registry/closure_wrapper.hpp"
#include "vizuzaror_base/values/type_name.hpp"

namespace crab_base {

// What the slot's callable gives: the future of its result, or why there is none.
template <class O>
using ClosureAsyncAnswer =
    vizuzaror_base::CrateResult<vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<O>>>;

}  // namespace crab_base

// The slot answer's full type name, spelled as the framework's type names are.
template <class O>
struct vizuzaror_base::TypeNameOf<crab_base::ClosureAsyncAnswer<O>> {
    static std::string full_name() {
        const std::string error = full_type_name<CrateError>();
        return "core::result::Result<core::pin::Pin<alloc::boxed::Box<dyn "
               "core::future::future::Future<Output = core::result::Result<" +
               full_type_name<O>() + ", " + error + ">> + core::marker::Send>>, " + error + ">";
    }
};

namespace crab_base {

template <class I, class O>
using ClosureWrapperAsync = vizuzaror_base::ClosureWrapper<I, ClosureAsyncAnswer<O>>;

// The future of one call: not started (holding the slot's answer), waiting (holding the
// callable's future) or finished.
template <class O>
class ClosureCallFuture {
  public:
    explicit ClosureCallFuture(ClosureAsyncAnswer<O> answer) : answer_(std::move(answer)) {}

    vizuzaror_base::Poll<vizuzaror_base::CrateResult<O>> poll(vizuzaror_base::Context& cx) {
        if (answer_) {
            ClosureAsyncAnswer<O> answer = std::move(*answer_);
            answer_.reset();
            if (!answer) return vizuzaror_base::CrateResult<O>(std::unexpected(answer.error()));
            waiting_ = std::move(*answer);
        }
        auto poll = waiting_.poll(cx);
        if (poll.is_pending()) return vizuzaror_base::kPending;
        waiting_.reset();
        return poll.take();
    }

  private:
    std::optional<ClosureAsyncAnswer<O>> answer_;
    vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<O>> waiting_;
};

struct ClosureWrapperAsyncMethod {
    // The slot content for a callable that takes an I and gives a future of CrateResult<O>.
    template <class I, class O, class F>
    static typename ClosureWrapperAsync<I, O>::Callback async_adapter(F callable) {
        return std::make_shared<std::function<ClosureAsyncAnswer<O>(I)>>(
            [callable = std::move(callable)](I input) mutable -> ClosureAsyncAnswer<O> {
                return vizuzaror_base::box_future(callable(std::move(input)));
            });
    }

    // A new wrapper whose slot holds the callable.
    template <class I, class O, class F>
    static ClosureWrapperAsync<I, O> closure_register_async(F callable) {
        return ClosureWrapperAsync<I, O>::from_closure_sync(
            async_adapter<I, O>(std::move(callable)));
    }

    // Calls the slot's current callable with the input; every failure is the future's output.
    template <class I, class O>
    static vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<O>> closure_call_async(
        const ClosureWrapperAsync<I, O>& wrapper, I input) {
        return vizuzaror_base::box_future(
            ClosureCallFuture<O>(wrapper.closure_call(std::move(input))));
    }
};

}  // namespace crab_base
