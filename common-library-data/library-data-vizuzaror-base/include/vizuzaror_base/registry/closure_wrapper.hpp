#pragma once
// A replaceable callback slot: a shared handle on an object slot whose object is the current
// callback. Any thread may register, read and call; no lock is held while a callback runs, and a
// running call keeps its own reference to the callback it took.

#include <concepts>
#include <functional>
#include <memory>
#include <utility>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/registry/object_pointer_wrapper.hpp"
#include "vizuzaror_base/registry/shared_type_names.hpp"

namespace vizuzaror_base {

// The operations of a callback slot.
template <class S>
concept TraitExternAtomicClosure =
    requires(const S& slot, typename S::TypeInput input, typename S::Callback callback) {
        slot.closure_register(callback);
        { slot.closure_call(std::move(input)) } -> std::same_as<typename S::TypeOutput>;
        { slot.closure() } -> std::same_as<CrateResult<typename S::Callback>>;
    };

// The slot of a callable from I to O.
template <class I, class O>
using ClosurePointerWrapper = ObjectPointerWrapper<std::shared_ptr<std::function<O(I)>>>;

template <class I, class O>
class ClosureWrapper {
  public:
    using TypeInput = I;
    using TypeOutput = O;
    // A callback, called through a shared reference, perhaps by several threads at once.
    using Callback = std::shared_ptr<std::function<O(I)>>;

    // A handle on a new, empty slot; copies share the slot.
    ClosureWrapper() : slot_(std::make_shared<ClosurePointerWrapper<I, O>>()) {}

    static ClosureWrapper from_closure_sync(Callback callback) {
        ClosureWrapper wrapper;
        wrapper.closure_register(std::move(callback));
        return wrapper;
    }

    // Replaces the callback; calls that start afterwards use the new one.
    void closure_register(Callback callback) const {
        slot_->swap_object(std::make_shared<Callback>(std::move(callback)));
    }

    // The current callback, or the empty-slot error (also for a null or empty callable).
    CrateResult<Callback> closure() const {
        auto holder = slot_->object();
        if (!holder) return std::unexpected(std::move(holder).error());
        Callback callback = **holder;
        if (!callback || !*callback)
            return std::unexpected(ClosurePointerWrapper<I, O>::null_error());
        return callback;
    }

    // Calls the current callback with the input and gives its result unchanged; an empty slot
    // gives the empty-slot error.
    O closure_call(I input) const
        requires std::constructible_from<O, std::unexpected<CrateError>>
    {
        auto callback = closure();
        if (!callback) return O(std::unexpected(std::move(callback).error()));
        return (**callback)(std::move(input));
    }

  private:
    std::shared_ptr<ClosurePointerWrapper<I, O>> slot_;
};

}  // namespace vizuzaror_base
