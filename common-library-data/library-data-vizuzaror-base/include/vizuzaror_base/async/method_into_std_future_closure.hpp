#pragma once
// Turns an asynchronous method of a copyable object into the shared callback form in which
// asynchronous handlers are registered: each call copies the object, starts the method on the
// copy with the input and returns the boxed future, which owns the copy. Nothing runs before the
// future is polled, and no state is kept between calls except what the copies share.

#include <functional>
#include <memory>
#include <utility>

#include "vizuzaror_base/async/future_crossed.hpp"

namespace vizuzaror_base {

template <class Input, class Output>
using SharedAsyncCallback = std::shared_ptr<const std::function<BoxFuture<Output>(Input)>>;

namespace detail {

// A method's future together with the object copy it runs on.
template <class Object, class Fut>
class OnOwnCopy {
  public:
    template <class Method, class Input>
    OnOwnCopy(const Object& object, Method method, Input&& input)
        : copy_(std::make_unique<Object>(object)),
          future_(((*copy_).*method)(std::forward<Input>(input))) {}
    Poll<FutureOutput<Fut>> poll(Context& cx) { return future_.poll(cx); }

  private:
    std::unique_ptr<Object> copy_;
    Fut future_;
};

}  // namespace detail

struct MethodIntoStdFutureClosure {
    template <class Object, class Input, class Fut>
    static SharedAsyncCallback<Input, FutureOutput<Fut>> convert_to_std_future_closure(
        Object object, Fut (Object::*method)(Input)) {
        return make<Object, Input, Fut>(std::move(object), method);
    }
    template <class Object, class Input, class Fut>
    static SharedAsyncCallback<Input, FutureOutput<Fut>> convert_to_std_future_closure(
        Object object, Fut (Object::*method)(Input) const) {
        return make<Object, Input, Fut>(std::move(object), method);
    }

  private:
    template <class Object, class Input, class Fut, class Method>
    static SharedAsyncCallback<Input, FutureOutput<Fut>> make(Object object, Method method) {
        return std::make_shared<const std::function<BoxFuture<FutureOutput<Fut>>(Input)>>(
            [object = std::move(object), method](Input input) {
                return box_future(detail::OnOwnCopy<Object, Fut>(object, method, std::move(input)));
            });
    }
};

}  // namespace vizuzaror_base
