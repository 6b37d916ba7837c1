#pragma once
// The owned, type-erased future that crosses library boundaries. Its poll and its destruction are
// virtual, so the code of the library that made it runs it, whoever polls it.

#include <memory>
#include <type_traits>
#include <utility>

#include "vizuzaror_base/async/future.hpp"

namespace vizuzaror_base {

template <class T>
class FutureCrossed {
  public:
    using Output = T;
    FutureCrossed() = default;
    FutureCrossed(const FutureCrossed&) = delete;
    FutureCrossed& operator=(const FutureCrossed&) = delete;
    virtual ~FutureCrossed() = default;
    virtual Poll<T> poll(Context& cx) = 0;
};

// A heap-allocated FutureCrossed, owned.
template <class T>
class [[nodiscard]] BoxFuture {
  public:
    BoxFuture() = default;
    explicit BoxFuture(std::unique_ptr<FutureCrossed<T>> future) : future_(std::move(future)) {}
    // Takes over a future handed through a C entry as a raw pointer.
    static BoxFuture from_raw(FutureCrossed<T>* future) {
        return BoxFuture(std::unique_ptr<FutureCrossed<T>>(future));
    }
    // Gives the future up as a raw pointer for a C entry; the receiver owns it.
    FutureCrossed<T>* into_raw() && { return future_.release(); }

    Poll<T> poll(Context& cx) { return future_->poll(cx); }
    explicit operator bool() const { return future_ != nullptr; }
    // Destroys the future now.
    void reset() { future_.reset(); }

  private:
    std::unique_ptr<FutureCrossed<T>> future_;
};

namespace detail {

template <Future F>
class FutureCrossedOf final : public FutureCrossed<FutureOutput<F>> {
  public:
    explicit FutureCrossedOf(F future) : future_(std::move(future)) {}
    Poll<FutureOutput<F>> poll(Context& cx) override { return future_.poll(cx); }

  private:
    F future_;
};

template <class F>
struct IsBoxFuture : std::false_type {};
template <class T>
struct IsBoxFuture<BoxFuture<T>> : std::true_type {};

}  // namespace detail

// Boxes any future; a BoxFuture stays as it is.
template <class F>
    requires Future<std::decay_t<F>>
BoxFuture<FutureOutput<std::decay_t<F>>> box_future(F&& future) {
    using D = std::decay_t<F>;
    if constexpr (detail::IsBoxFuture<D>::value) {
        return std::forward<F>(future);
    } else {
        return BoxFuture<FutureOutput<D>>(
            std::make_unique<detail::FutureCrossedOf<D>>(std::forward<F>(future)));
    }
}

}  // namespace vizuzaror_base
