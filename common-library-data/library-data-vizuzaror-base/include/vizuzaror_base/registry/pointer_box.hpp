#pragma once
// An owned value of any type in a heap holder that records the value's type identifier, so that
// the holder can travel as one address and be read back, in any library, with a type check.

#include <cstdint>
#include <functional>
#include <utility>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/values/framework_profile.hpp"
#include "vizuzaror_base/values/type_name.hpp"

namespace vizuzaror_base {

// The holder: one layout in every library; `release` frees value and holder in the library that
// made them.
struct PointerBoxHolder {
    TypeId128 type;
    void* value = nullptr;
    void (*release)(PointerBoxHolder*) = nullptr;
};

class PointerBox {
  public:
    PointerBox() = default;
    PointerBox(PointerBox&& other) noexcept : holder_(std::exchange(other.holder_, nullptr)) {}
    PointerBox& operator=(PointerBox&& other) noexcept {
        std::swap(holder_, other.holder_);
        return *this;
    }
    PointerBox(const PointerBox&) = delete;
    PointerBox& operator=(const PointerBox&) = delete;
    ~PointerBox() {
        if (holder_) holder_->release(holder_);
    }

    template <class X>
    static PointerBox from_value(X value) {
        PointerBox box;
        box.holder_ =
            new PointerBoxHolder{type_id<X>(), new X(std::move(value)), &release_typed<X>};
        return box;
    }

    bool empty() const { return holder_ == nullptr; }
    // The holder's address (0 for an empty box); the box still owns the holder.
    std::uint64_t address() const { return reinterpret_cast<std::uintptr_t>(holder_); }
    // Gives the holder up: it lives on at the returned address and nothing releases it.
    std::uint64_t into_raw_address() && {
        return reinterpret_cast<std::uintptr_t>(std::exchange(holder_, nullptr));
    }

    // Takes a given-up holder back; the new box owns it.
    static PointerBox from_raw_address(std::uint64_t address) {
        PointerBox box;
        box.holder_ = reinterpret_cast<PointerBoxHolder*>(static_cast<std::uintptr_t>(address));
        return box;
    }

    // The value of the holder at `address` when it holds exactly an X; no reference count changes.
    template <class X>
    static CrateResult<std::reference_wrapper<X>> cast_box_raw_pointer_ref(std::uint64_t address) {
        auto* holder = reinterpret_cast<PointerBoxHolder*>(static_cast<std::uintptr_t>(address));
        if (holder && holder->type == type_id<X>())
            return std::ref(*static_cast<X*>(holder->value));
        if (FrameworkProfileChoice::earlier())
            return std::unexpected(VIZ_ERR("cast_box_ref_ptr error"));
        return std::unexpected(
            VIZ_ERR("PointerBox::cast_box_raw_pointer_ref error, " + full_type_name<X>()));
    }
    // The same check for a caller that changes the value; its failure names the mutable cast.
    template <class X>
    static CrateResult<std::reference_wrapper<X>> cast_box_raw_pointer_mut(std::uint64_t address) {
        auto* holder = reinterpret_cast<PointerBoxHolder*>(static_cast<std::uintptr_t>(address));
        if (holder && holder->type == type_id<X>())
            return std::ref(*static_cast<X*>(holder->value));
        if (FrameworkProfileChoice::earlier())
            return std::unexpected(VIZ_ERR("cast_box_mut_ptr error"));
        return std::unexpected(
            VIZ_ERR("PointerBox::cast_box_raw_pointer_mut error, " + full_type_name<X>()));
    }

  private:
    template <class X>
    static void release_typed(PointerBoxHolder* holder) {
        delete static_cast<X*>(holder->value);
        delete holder;
    }

    PointerBoxHolder* holder_ = nullptr;
};

}  // namespace vizuzaror_base
