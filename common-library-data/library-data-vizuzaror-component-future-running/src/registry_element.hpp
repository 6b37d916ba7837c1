#pragma once
// The task runtime's registry elements, looked up once per thread and registry: elements are
// never removed and registries never freed, so a thread keeps its element for as long as its
// library uses the same registry, and looks it up again after a registry hand-over.

#include <memory>

#include "vizuzaror_base/registry/global_ref_sync.hpp"

namespace vizuzaror_future_running::detail {

template <class T, class Maker>
T& registry_element(Maker&& maker) {
    struct Cached {
        vizuzaror_base::GlobalRefUnion* registry = nullptr;
        std::shared_ptr<T> element;
    };
    thread_local Cached cached;
    vizuzaror_base::GlobalRefUnion* const registry = vizuzaror_base::GlobalRefUnion::load_pointer();
    if (cached.registry != registry || !cached.element) {
        cached.element = vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<T>(maker);
        cached.registry = registry;
    }
    return *cached.element;
}

}  // namespace vizuzaror_future_running::detail
