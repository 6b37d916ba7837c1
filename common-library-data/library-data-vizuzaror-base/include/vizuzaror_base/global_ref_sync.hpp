#pragma once
// The synchronous half of the process registry: one singleton per type, made on first lookup.

#include <functional>
#include <memory>
#include <string>

#include "vizuzaror_base/type_name.hpp"

namespace vizuzaror_base {

struct GlobalRefUnion {
    // Registry key of a type: its full type name, "-" and its type identifier in decimal.
    template <class T>
    static std::string type_key() {
        return full_type_name<T>() + "-" + type_id<T>().decimal();
    }
};

namespace detail {
// Returns the holder stored under the key, storing the made one first when the key is free.
std::shared_ptr<void> registry_sync_get_or_insert(const std::string& key,
                                                  const std::function<std::shared_ptr<void>()>& make);
}  // namespace detail

struct GlobalRefSync {
    // The process-wide object of T; on a miss `maker()` (returning a T) builds it once.
    template <class T, class Maker>
    static std::shared_ptr<T> get_ref_sync_or_init(Maker&& maker) {
        return std::static_pointer_cast<T>(detail::registry_sync_get_or_insert(
            GlobalRefUnion::type_key<T>(),
            [&]() -> std::shared_ptr<void> { return std::make_shared<T>(maker()); }));
    }
};

}  // namespace vizuzaror_base
