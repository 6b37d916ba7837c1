#pragma once
// A slot that holds one shared object and is refilled as a whole while readers take their own
// references. Reads and swaps never wait for each other, and a swap frees the replaced cell only
// once no reader can still be copying out of it.

#include <memory>
#include <string>
#include <utility>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/registry/object_slot_core.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/type_name.hpp"

namespace vizuzaror_base {

template <class T>
class ObjectPointerWrapper {
  public:
    ObjectPointerWrapper() = default;
    // A copy is a new slot holding the same object.
    ObjectPointerWrapper(const ObjectPointerWrapper& other) {
        if (auto held = other.object()) swap_object(std::move(*held));
    }
    ObjectPointerWrapper& operator=(const ObjectPointerWrapper& other) {
        if (this != &other) {
            auto held = other.object();
            swap_object(held ? std::move(*held) : nullptr);
        }
        return *this;
    }

    // A new reference to the current object, or the empty-slot error. The read is confirmed by
    // a compare-and-exchange of the slot with itself and taken again when a swap came between.
    CrateResult<std::shared_ptr<T>> object() const {
        core_.enter_read();
        std::shared_ptr<T> taken;
        detail::SlotCell* seen = core_.load();
        do {
            taken = seen ? static_cast<const Cell*>(seen)->object : nullptr;
        } while (!core_.confirm(seen));
        core_.leave_read();
        if (!taken) return std::unexpected(null_error());
        return taken;
    }

    // Makes `object` current; a null handle reads as an empty slot.
    void swap_object(std::shared_ptr<T> object) { core_.publish(new Cell(std::move(object))); }

    // The error of reading an empty slot.
    static CrateError null_error() {
        return VIZ_ERR("pointer is null: " +
                       BaseString0Method::s_p_0_last_type(full_type_name<ObjectPointerWrapper>()) +
                       ", object: " + BaseString0Method::s_p_0_last_type(full_type_name<T>()));
    }

  private:
    struct Cell : detail::SlotCell {
        explicit Cell(std::shared_ptr<T> held) : object(std::move(held)) {
            destroy = [](detail::SlotCell* cell) { delete static_cast<Cell*>(cell); };
        }
        std::shared_ptr<T> object;
    };

    mutable detail::ObjectSlotCore core_;
};

template <class T>
struct TypeNameOf<ObjectPointerWrapper<T>> {
    static std::string full_name() {
        return "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_system_"
               "pointer::"
               "object_pointer_wrapper::ObjectPointerWrapper<" +
               full_type_name<T>() + ">";
    }
};

}  // namespace vizuzaror_base
