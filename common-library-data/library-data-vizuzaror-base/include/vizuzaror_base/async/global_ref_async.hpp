#pragma once
// The asynchronous half of the process registry: one element per type for asynchronous tasks,
// made by the first caller's maker while the half's write lock is held and kept until the process
// ends. Waiting for the lock suspends the task instead of blocking its thread, and releasing the
// lock wakes the next waiter whatever runtime or library it belongs to. The two halves are
// separate maps: an element stored through one is not seen by the other.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/registry/global_ref_union.hpp"
#include "vizuzaror_base/registry/pointer_box.hpp"
#include "vizuzaror_base/registry/shared_type_names.hpp"

namespace vizuzaror_base {

// The value of the asynchronous map: the address of an element's holder (a given-up PointerBox),
// which the map never releases.
using GlobalRefElement = std::uint64_t;

struct GlobalRefAsyncMap {
    AsyncRwLock<std::map<std::string, GlobalRefElement>> lock;
};

namespace detail {

// Lookups of one call before it gives up on an element that stays unreadable.
inline constexpr int kAsyncLookupAttempts = 3;

// Writes an unreadable entry's cast error and key to the library's log file and standard output.
void async_report_mismatch(const CrateError& error, const std::string& key);
// Prints why a lookup cannot succeed and ends the process.
[[noreturn]] void async_give_up(const std::string& key);

}  // namespace detail

template <class T>
Task<void> GlobalRefAsync::set_ref_async(GlobalRefAsyncMaker<T> maker) {
    const GlobalRefAsync half = name_map_data_async();
    auto entries = co_await half.map->lock.write();
    std::string key = GlobalRefUnion::type_key<T>();
    if (entries->contains(key)) co_return;
    // The maker runs under the write lock: it must not use this half, and it is called at most
    // once per registry and type.
    PointerBox box = PointerBox::from_value((*maker)());
    entries->emplace(std::move(key), std::move(box).into_raw_address());
}

template <class T>
Task<std::shared_ptr<T>> GlobalRefAsync::get_ref_async(GlobalRefAsyncMaker<T> maker) {
    const std::string key = GlobalRefUnion::type_key<T>();
    for (int attempt = 0; attempt < detail::kAsyncLookupAttempts; ++attempt) {
        std::optional<GlobalRefElement> found;
        {
            const GlobalRefAsync half = name_map_data_async();
            const auto entries = co_await half.map->lock.read();
            if (const auto it = entries->find(key); it != entries->end()) found = it->second;
        }
        if (found) {
            // Holders are never released, so the entry is read after the lock is gone.
            auto handle = PointerBox::cast_box_raw_pointer_ref<std::shared_ptr<T>>(*found);
            if (handle) co_return handle->get();
            detail::async_report_mismatch(handle.error(), key);
        }
        co_await set_ref_async<T>(maker);
    }
    // Only an entry of another type under the key comes here: set_ref_async never replaces it.
    detail::async_give_up(key);
}

template <class T, class Callback>
Task<std::shared_ptr<T>> GlobalRefAsync::get_ref_async_wrapped(Callback callback) {
    auto held = std::make_shared<Callback>(std::move(callback));
    // Direct initialisation from the callback's result: elements with atomics need not be movable.
    auto maker = std::make_shared<const std::function<std::shared_ptr<T>()>>(
        [held] { return std::shared_ptr<T>(new T((*held)())); });
    co_return co_await get_ref_async<T>(std::move(maker));
}

}  // namespace vizuzaror_base
