#pragma once
// The handles that the add-on hands to the interface, one table per kind: a handle is the address
// of a PointerBox holder of an X, and it is read only after the kind's table knows it, so a null,
// freed, unknown or other kind's handle fails with the cast's error and is never dereferenced.

#include <cstdint>
#include <functional>
#include <utility>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/registry/live_handle_table.hpp"
#include "vizuzaror_base/registry/pointer_box.hpp"

namespace ipc_addon {

template <class X>
class AddonHandles {
  public:
    // Boxes the value and hands its holder out.
    static void* issue(X value) {
        const std::uint64_t address =
            vizuzaror_base::PointerBox::from_value(std::move(value)).into_raw_address();
        table().insert(address);
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(address));
    }
    static bool live(const void* handle) { return handle && table().contains(address_of(handle)); }
    // The boxed value, or the "cast_box_ref_ptr error".
    static vizuzaror_base::CrateResult<std::reference_wrapper<X>> look_up_ref(const void* handle) {
        return vizuzaror_base::PointerBox::cast_box_raw_pointer_ref<X>(checked(handle));
    }
    // The boxed value for a change, or the "cast_box_mut_ptr error".
    static vizuzaror_base::CrateResult<std::reference_wrapper<X>> look_up_mut(const void* handle) {
        return vizuzaror_base::PointerBox::cast_box_raw_pointer_mut<X>(checked(handle));
    }
    // Takes the handle back and frees its holder; a handle that is not live is left alone.
    static bool release(const void* handle) {
        if (!table().take(address_of(handle))) return false;
        vizuzaror_base::PointerBox::from_raw_address(address_of(handle));
        return true;
    }

  private:
    static std::uint64_t address_of(const void* handle) {
        return reinterpret_cast<std::uintptr_t>(handle);
    }
    // The handle's address when live, else 0, which every cast refuses without reading.
    static std::uint64_t checked(const void* handle) {
        return live(handle) ? address_of(handle) : 0;
    }
    static vizuzaror_base::LiveHandleTable& table() {
        // Never destroyed: exports may run while the process ends.
        static auto* const handles = new vizuzaror_base::LiveHandleTable();
        return *handles;
    }
};

}  // namespace ipc_addon
