// A test plug-in that exposes its registry and a few elements through C entries, with a test-only
// hand-over entry in place of the loader's.
#include <atomic>
#include <cstdint>

#include "registry_fixture.hpp"
#include "vizuzaror_base/framework_elements.hpp"
#include "vizuzaror_base/global_ref_sync.hpp"

#define REGISTRY_CAT2(a, b) a##b
#define REGISTRY_CAT(a, b) REGISTRY_CAT2(a, b)
#define REGISTRY_ENTRY(suffix) REGISTRY_CAT(REGISTRY_CAT(plugin_c_, REGISTRY_SHORT_NAME), suffix)
#define REGISTRY_EXPORT extern "C" __attribute__((visibility("default")))

using registry_fixture::RaceElement;
using registry_fixture::SharedCounter;
using vizuzaror_base::GlobalRefSync;
using vizuzaror_base::GlobalRefUnion;

REGISTRY_EXPORT int REGISTRY_ENTRY(_01_0_take_registry)(void* address) {
    GlobalRefUnion::replaced_pointer_wrapper(static_cast<GlobalRefUnion*>(address));
    return 0;
}

REGISTRY_EXPORT void* REGISTRY_ENTRY(_01_1_registry)() { return GlobalRefUnion::load_pointer(); }

REGISTRY_EXPORT void* REGISTRY_ENTRY(_01_2_own_registry)() {
    return GlobalRefUnion::ref_union()->own;
}

REGISTRY_EXPORT std::uint64_t REGISTRY_ENTRY(_01_3_own_entry_count)() {
    auto& map = *GlobalRefUnion::ref_union()->own->sync.map;
    std::shared_lock lock(map.lock);
    return map.entries.size();
}

REGISTRY_EXPORT const void* REGISTRY_ENTRY(_02_0_counter)() {
    return GlobalRefSync::get_ref_sync_or_init<SharedCounter>([] { return SharedCounter{}; }).get();
}

REGISTRY_EXPORT std::uint64_t REGISTRY_ENTRY(_02_1_count_shared)() {
    return ++GlobalRefSync::get_ref_sync_or_init<SharedCounter>([] {
                 return SharedCounter{};
             })->value;
}

REGISTRY_EXPORT int REGISTRY_ENTRY(_03_0_count_static)() {
    return ++registry_fixture::library_static_counter();
}

REGISTRY_EXPORT const void* REGISTRY_ENTRY(_04_0_race_element)(std::atomic<int>* made) {
    return GlobalRefSync::get_ref_sync_or_init<RaceElement>([made] { return RaceElement{++*made}; })
        .get();
}

REGISTRY_EXPORT const void* REGISTRY_ENTRY(_05_0_logger_ident)() {
    return vizuzaror_base::GlobalLoggerIdent::once_cell_global_logger_ident().get();
}
