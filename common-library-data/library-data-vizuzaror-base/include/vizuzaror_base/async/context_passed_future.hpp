#pragma once
// ContextPassedFuture: the future a library hands to another library through a C entry point,
// boxed by the creating library (box_future), so that the box's virtual poll and destruction run
// the creating library's code. The receiving library polls it on its own runtime. It keeps the
// creating library's private context alive for as long as it lives, and, when the future-waker
// feature is on, records the waker of every task that polls it and wakes them all when the wrapped
// future completes.

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/settings/context_future_waker.hpp"

namespace vizuzaror_base {

// Whether futures register and wake task wakers (true: "UsingFutureContextWaker"). Read at every
// poll; by default the process-wide "feature-future-waker" setting.
using FutureContextWakerFeature = bool (*)();

inline bool disable_future_context_waker() { return false; }
inline bool using_future_context_waker() { return true; }

template <class T>
class ContextPassedFuture {
  public:
    // private_context: the creating library's private context, kept alive with the future.
    static ContextPassedFuture from_future(
        BoxFuture<CrateResult<T>> future, std::shared_ptr<const void> private_context,
        FutureContextWakerFeature feature = &feature_future_waker_setting) {
        auto wakers = std::make_shared<WakerList>();
        BoxFuture<CrateResult<T>> wrapped(
            std::make_unique<CompletionWrapper>(std::move(future), wakers, feature));
        return ContextPassedFuture(std::move(wrapped), std::move(wakers),
                                   std::move(private_context), feature);
    }

    ContextPassedFuture(ContextPassedFuture&&) noexcept = default;
    ContextPassedFuture& operator=(ContextPassedFuture&&) noexcept = default;

    Poll<CrateResult<T>> poll(Context& cx) {
        if (feature_()) {
            std::unique_lock lock(wakers_->lock);
            bool known = false;
            for (const Waker& w : wakers_->wakers) known = known || w.will_wake(cx.waker());
            if (!known) wakers_->wakers.push_back(cx.waker());
        }
        return wrapped_.poll(cx);
    }

  private:
    struct WakerList {
        std::shared_mutex lock;
        std::vector<Waker> wakers;  // only ever added to
    };

    // Polls the given future; when it is ready, releases it and, with the feature on, wakes every
    // recorded waker in order, keeping the list.
    class CompletionWrapper final : public FutureCrossed<CrateResult<T>> {
      public:
        CompletionWrapper(BoxFuture<CrateResult<T>> future, std::shared_ptr<WakerList> wakers,
                          FutureContextWakerFeature feature)
            : future_(std::move(future)), wakers_(std::move(wakers)), feature_(feature) {}

        Poll<CrateResult<T>> poll(Context& cx) override {
            auto poll = future_.poll(cx);
            if (poll.is_pending()) return kPending;
            future_.reset();
            if (feature_()) {
                std::vector<Waker> wakers;
                {
                    std::shared_lock lock(wakers_->lock);
                    wakers = wakers_->wakers;
                }
                for (const Waker& w : wakers) w.wake();
            }
            wakers_.reset();
            return poll.take();
        }

      private:
        BoxFuture<CrateResult<T>> future_;
        std::shared_ptr<WakerList> wakers_;
        FutureContextWakerFeature feature_;
    };

    ContextPassedFuture(BoxFuture<CrateResult<T>> wrapped, std::shared_ptr<WakerList> wakers,
                        std::shared_ptr<const void> private_context,
                        FutureContextWakerFeature feature)
        : wrapped_(std::move(wrapped)),
          wakers_(std::move(wakers)),
          private_context_(std::move(private_context)),
          feature_(feature) {}

    BoxFuture<CrateResult<T>> wrapped_;
    std::shared_ptr<WakerList> wakers_;
    std::shared_ptr<const void> private_context_;
    FutureContextWakerFeature feature_;
};

}  // namespace vizuzaror_base
