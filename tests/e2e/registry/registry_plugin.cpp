// A test plug-in that exposes its registry and a few elements through C entries, with a test-only
// hand-over entry in place of the loader's.
#include <atomic>
#include <cstdint>

#include "registry_fixture.hpp"
#include "test_plugin_export.hpp"
#include "vizuzaror_base/registry/framework_elements.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"

using registry_fixture::RaceElement;
using registry_fixture::SharedCounter;
using vizuzaror_base::GlobalRefSync;
using vizuzaror_base::GlobalRefUnion;

TEST_PLUGIN_TAKE_REGISTRY(_01_0_take_registry)

TEST_PLUGIN_EXPORT void* TEST_PLUGIN_ENTRY(_01_1_registry)() {
    return GlobalRefUnion::load_pointer();
}

TEST_PLUGIN_EXPORT void* TEST_PLUGIN_ENTRY(_01_2_own_registry)() {
    return GlobalRefUnion::ref_union()->own;
}

TEST_PLUGIN_EXPORT std::uint64_t TEST_PLUGIN_ENTRY(_01_3_own_entry_count)() {
    auto& map = *GlobalRefUnion::ref_union()->own->sync.map;
    std::shared_lock lock(map.lock);
    return map.entries.size();
}

TEST_PLUGIN_EXPORT const void* TEST_PLUGIN_ENTRY(_02_0_counter)() {
    return GlobalRefSync::get_ref_sync_or_init<SharedCounter>([] { return SharedCounter{}; }).get();
}

TEST_PLUGIN_EXPORT std::uint64_t TEST_PLUGIN_ENTRY(_02_1_count_shared)() {
    return ++GlobalRefSync::get_ref_sync_or_init<SharedCounter>([] {
                 return SharedCounter{};
             })->value;
}

TEST_PLUGIN_INT_ENTRY(_03_0_count_static)() { return ++registry_fixture::library_static_counter(); }

TEST_PLUGIN_EXPORT const void* TEST_PLUGIN_ENTRY(_04_0_race_element)(std::atomic<int>* made) {
    return GlobalRefSync::get_ref_sync_or_init<RaceElement>([made] { return RaceElement{++*made}; })
        .get();
}

TEST_PLUGIN_EXPORT const void* TEST_PLUGIN_ENTRY(_05_0_logger_ident)() {
    return vizuzaror_base::GlobalLoggerIdent::once_cell_global_logger_ident().get();
}
